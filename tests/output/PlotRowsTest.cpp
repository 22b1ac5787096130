#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "output/gnuplot/PlotRows.h"

namespace {

using Row = PlotRows::Row;

// A long run's rows: slow waves, with one spike up and one down in single rows.
std::vector<Row> longRun(long long rows, double every) {
    std::vector<Row> all;
    for (long long i = 0; i < rows; ++i) {
        Row row;
        row.time = static_cast<double>(i) * every;
        for (std::size_t c = 0; c < PlotRows::countsPerRow; ++c)
            row.counts[c] = 1000 + static_cast<long long>(
                                       500 * std::sin(row.time / (50.0 + static_cast<double>(c))));
        all.push_back(row);
    }
    all[static_cast<std::size_t>(rows / 3)].counts[1] = 999999;
    all[static_cast<std::size_t>(2 * rows / 3)].counts[2] = -5;
    return all;
}

PlotRows thinned(const std::vector<Row>& all, std::size_t columns) {
    PlotRows rows(columns);
    for (const Row& row : all)
        rows.add(row);
    return rows;
}

bool sameRow(const Row& a, const Row& b) {
    return a.time == b.time && std::equal(a.counts, a.counts + PlotRows::countsPerRow, b.counts);
}

// Where the picture's column of a time is, for a plot of the rows' whole span.
long long columnOf(double time, double span, std::size_t columns) {
    return std::min<long long>(static_cast<long long>(time / span * static_cast<double>(columns)),
                               static_cast<long long>(columns) - 1);
}

}  // namespace

TEST(PlotRows, AFewRowsAreAllKept) {
    const std::vector<Row> all = longRun(4000, 0.5);
    const std::vector<Row> kept = thinned(all, 1000).rows();
    ASSERT_EQ(kept.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_TRUE(sameRow(kept[i], all[i])) << i;
}

// 180,000 rows (50 minutes at 60 rows a second) become a few thousand. In every pixel column
// the kept rows stay within what the whole rows reach there, and reach each count's least
// and greatest value of the column there or in a column beside it.
TEST(PlotRows, ALongRunKeepsEveryColumnsExtremes) {
    const std::size_t columns = 1000;
    const std::vector<Row> all = longRun(180000, 1.0 / 60);
    const std::vector<Row> kept = thinned(all, columns).rows();
    EXPECT_LT(kept.size(), 20 * columns);
    EXPECT_GE(kept.size(), columns);
    EXPECT_TRUE(sameRow(kept.front(), all.front()));
    EXPECT_TRUE(sameRow(kept.back(), all.back()));
    for (std::size_t i = 1; i < kept.size(); ++i)
        ASSERT_LT(kept[i - 1].time, kept[i].time) << "in time order, each row once";

    const double span = all.back().time;
    const auto extremes = [&](const std::vector<Row>& rows, std::size_t c) {
        std::vector<long long> least(columns, 1LL << 60), greatest(columns, -(1LL << 60));
        for (const Row& row : rows) {
            const auto column = static_cast<std::size_t>(columnOf(row.time, span, columns));
            least[column] = std::min(least[column], row.counts[c]);
            greatest[column] = std::max(greatest[column], row.counts[c]);
        }
        return std::make_pair(least, greatest);
    };
    for (std::size_t c = 0; c < PlotRows::countsPerRow; ++c) {
        const auto [least, greatest] = extremes(all, c);
        const auto [keptLeast, keptGreatest] = extremes(kept, c);
        for (std::size_t column = 0; column < columns; ++column) {
            const std::size_t from = column == 0 ? 0 : column - 1;
            const std::size_t to = std::min(columns - 1, column + 1);
            EXPECT_GE(keptLeast[column], least[column]) << "count " << c << " column " << column;
            EXPECT_LE(keptGreatest[column], greatest[column])
                << "count " << c << " column " << column;
            EXPECT_LE(*std::min_element(&keptLeast[from], &keptLeast[to] + 1), least[column])
                << "count " << c << " column " << column;
            EXPECT_GE(*std::max_element(&keptGreatest[from], &keptGreatest[to] + 1),
                      greatest[column])
                << "count " << c << " column " << column;
        }
    }
}

// Every kept row is one of the run's rows, never a mix of two.
TEST(PlotRows, KeptRowsAreTheRunsOwn) {
    const std::vector<Row> all = longRun(50000, 0.1);
    for (const Row& row : thinned(all, 300).rows()) {
        const auto at = static_cast<std::size_t>(std::lround(row.time / 0.1));
        ASSERT_LT(at, all.size());
        EXPECT_TRUE(sameRow(row, all[at])) << row.time;
    }
}
