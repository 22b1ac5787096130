#include "output/gnuplot/PlotRows.h"

#include <algorithm>

PlotRows::PlotRows(std::size_t columns) : columns_(std::max<std::size_t>(1, columns)) {}

void PlotRows::keep(Bin& bin, const Row& row) {
    bin.push_back(row);
    if (bin.size() <= 2)
        return;
    // The bin's first and last row, and where each count is least and greatest.
    std::vector<bool> wanted(bin.size(), false);
    wanted.front() = true;
    wanted.back() = true;
    for (std::size_t count = 0; count < countsPerRow; ++count) {
        std::size_t least = 0;
        std::size_t greatest = 0;
        for (std::size_t i = 1; i < bin.size(); ++i) {
            if (bin[i].counts[count] < bin[least].counts[count])
                least = i;
            if (bin[i].counts[count] > bin[greatest].counts[count])
                greatest = i;
        }
        wanted[least] = true;
        wanted[greatest] = true;
    }
    Bin kept;
    for (std::size_t i = 0; i < bin.size(); ++i) {
        if (wanted[i])
            kept.push_back(bin[i]);
    }
    bin.swap(kept);
}

void PlotRows::add(const Row& row) {
    if (binWidth_ == 0.0) {
        all_.push_back(row);
        // Binned once the rows span some time: before, every row is its own moment.
        if (all_.size() > 4 * columns_ && row.time > 0.0) {
            binWidth_ = row.time / static_cast<double>(2 * columns_);
            binAll(std::move(all_));
            all_.clear();
        }
        return;
    }
    auto bin = static_cast<std::size_t>(row.time / binWidth_);
    while (bin >= 4 * columns_) {
        widenBins();
        bin = static_cast<std::size_t>(row.time / binWidth_);
    }
    if (bins_.size() <= bin)
        bins_.resize(bin + 1);
    keep(bins_[bin], row);
}

void PlotRows::binAll(std::vector<Row> rows) {
    for (const Row& row : rows) {
        const auto bin = static_cast<std::size_t>(row.time / binWidth_);
        if (bins_.size() <= bin)
            bins_.resize(bin + 1);
        keep(bins_[bin], row);
    }
}

void PlotRows::widenBins() {
    // Twice as wide: each new bin keeps what its two halves kept, as if it had seen it all.
    std::vector<Bin> halves;
    halves.swap(bins_);
    binWidth_ *= 2.0;
    for (std::size_t i = 0; i < halves.size(); ++i) {
        if (bins_.size() <= i / 2)
            bins_.resize(i / 2 + 1);
        for (const Row& row : halves[i])
            keep(bins_[i / 2], row);
    }
}

std::vector<PlotRows::Row> PlotRows::rows() const {
    if (binWidth_ == 0.0)
        return all_;
    std::vector<Row> rows;
    for (const Bin& bin : bins_)
        rows.insert(rows.end(), bin.begin(), bin.end());
    return rows;
}
