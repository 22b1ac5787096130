#pragma once

#include <cstddef>
#include <vector>

// The rows of a run's population plot, thinned to what a picture some pixel columns wide
// can show: time is cut into bins, two to four a column, and each bin keeps its first and
// last row and the rows with each count's least and greatest value. Lines through the kept
// rows reach every extreme that the whole rows reach, within a column of where they reach
// it, so the picture is the same to the pixel; a run of any length costs a few thousand rows.
// A plot with fewer rows than four times its columns keeps them all.
class PlotRows {
public:
    static constexpr std::size_t countsPerRow = 4;
    struct Row {
        double time = 0.0;
        long long counts[countsPerRow] = {};
    };

    explicit PlotRows(std::size_t columns);

    // Rows come in time order, from time 0 on.
    void add(const Row& row);
    // The kept rows, in time order.
    std::vector<Row> rows() const;

private:
    using Bin = std::vector<Row>;  // in time order
    static void keep(Bin& bin, const Row& row);
    void binAll(std::vector<Row> rows);
    void widenBins();

    std::size_t columns_;
    std::vector<Row> all_;   // until there are too many to keep
    double binWidth_ = 0.0;  // once there are, the time that a bin spans
    std::vector<Bin> bins_;
};
