// The index's building blocks on their own, each against the plain computation it stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "agents/search/GridGeometry.h"
#include "agents/search/MaxTree.h"
#include "agents/search/MomentPyramid.h"

namespace {

// The walk the tree stands for: the first slot of the highest value.
std::uint32_t walkedBest(const std::vector<float>& values, const std::vector<bool>& set) {
    std::uint32_t best = MaxTree::none;
    for (std::uint32_t slot = 0; slot < values.size(); ++slot) {
        if (set[slot] && (best == MaxTree::none || values[slot] > values[best]))
            best = slot;
    }
    return best;
}

// Whole-number values make many ties; slots beyond the leaves make the tree grow.
TEST(MaxTree, AnswersAsAWalkInSlotOrderThroughSetsClearsAndGrowth) {
    std::mt19937 random(5);
    MaxTree tree;
    tree.reset(3);
    std::vector<float> values;
    std::vector<bool> set;
    for (int change = 0; change < 20000; ++change) {
        const auto slot = static_cast<std::uint32_t>(random() % (change < 10000 ? 40 : 700));
        if (slot >= values.size()) {
            values.resize(slot + 1, 0.0f);
            set.resize(slot + 1, false);
        }
        if (random() % 4 == 0) {
            tree.clear(slot);
            set[slot] = false;
        } else {
            values[slot] = static_cast<float>(random() % 10);
            set[slot] = true;
            tree.set(slot, values[slot]);
        }
        ASSERT_EQ(tree.best(), walkedBest(values, set)) << "after change " << change;
    }
}

TEST(MaxTree, EmptyOrClearedGivesNone) {
    MaxTree tree;
    tree.reset(0);
    EXPECT_EQ(tree.best(), MaxTree::none);
    tree.clear(12);  // beyond the leaves: nothing to clear
    EXPECT_EQ(tree.best(), MaxTree::none);
    tree.set(5, -1e30f);
    EXPECT_EQ(tree.best(), 5u);
    tree.clear(5);
    EXPECT_EQ(tree.best(), MaxTree::none);
}

double exactDistanceSum(const std::vector<std::pair<double, double>>& points, double x, double y) {
    double sum = 0.0;
    for (const auto& p : points)
        sum += std::hypot(p.first - x, p.second - y);
    return sum;
}

// After many additions, removals and moves the sums carry rounding error: the bounds must
// still hold the exact sum, from near the points and from far off.
TEST(MomentPyramid, DistanceSumBoundsHoldTheExactSumAfterChanges) {
    std::mt19937 random(9);
    std::uniform_real_distribution<double> inCell(0.0, 1.0), anywhere(-5000.0, 5000.0);
    MomentPyramid pyramid;
    pyramid.reset(3, 2);
    std::vector<std::pair<double, double>> points;
    for (int change = 0; change < 3000; ++change) {
        // Everything stays in cell (1, 1): its moments and the single top block are checked.
        const double x = 1000.0 + 1000.0 * inCell(random);
        const double y = 1000.0 + 1000.0 * inCell(random);
        if (!points.empty() && random() % 3 == 0) {
            const std::size_t i = random() % points.size();
            if (random() % 2 == 0) {
                pyramid.shift(1, 1, points[i].first, points[i].second, x, y);
                points[i] = {x, y};
            } else {
                pyramid.subtract(1, 1, points[i].first, points[i].second);
                points.erase(points.begin() + static_cast<std::ptrdiff_t>(i));
            }
        } else {
            pyramid.add(1, 1, x, y);
            points.emplace_back(x, y);
        }
        if (points.empty())
            continue;
        const double qx = change % 2 == 0 ? anywhere(random) : x;
        const double qy = change % 2 == 0 ? anywhere(random) : y;
        const double exact = exactDistanceSum(points, qx, qy);
        for (const MomentPyramid::Moments* m :
             {&pyramid.at(0, 1, 1), &pyramid.at(pyramid.topLevel(), 0, 0)}) {
            ASSERT_EQ(m->count, points.size());
            const DistanceSumBounds b = distanceSumBounds(*m, qx, qy);
            ASSERT_LE(b.low, exact) << "after change " << change;
            ASSERT_GE(b.high, exact) << "after change " << change;
        }
    }
}

struct CoveringCase {
    double x0, y0, x1, y1;
    std::uint32_t cells;
};

// Every point of the box lies in a cell whose edges hold it; long thin boxes and huge or
// empty ones stay within the side limit.
TEST(GridGeometry, CoveringPlacesEveryPointOfTheBoxInACellThatHoldsIt) {
    const CoveringCase cases[] = {
        {0.0, 0.0, 1024.0, 768.0, 250},      {-500.0, -100.0, -100.0, 300.0, 1},
        {0.0, 0.0, 1e9, 1.0, 25000},         {0.0, 0.0, 1.0, 1e9, 25000},
        {-1e17, -1e17, 1e17, 1e17, 1000000}, {5.0, 5.0, 5.0, 5.0, 100},
    };
    std::mt19937 random(3);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const CoveringCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 - c.x0 << " by " << c.y1 - c.y0);
        const GridGeometry g = GridGeometry::covering(c.x0, c.y0, c.x1, c.y1, c.cells);
        EXPECT_LE(g.width, 16384);
        EXPECT_LE(g.height, 16384);
        EXPECT_LE(g.cellCount(), std::max<std::uint32_t>(c.cells, 1) * 2 + 16384);
        for (int i = 0; i < 1000; ++i) {
            const double x = c.x0 + (c.x1 - c.x0) * unit(random);
            const double y = c.y0 + (c.y1 - c.y0) * unit(random);
            const std::int32_t column = g.column(x);
            const std::int32_t row = g.row(y);
            ASSERT_TRUE(column >= 0 && column < g.width && row >= 0 && row < g.height);
            EXPECT_LE(g.columnEdge(column), x);
            EXPECT_LE(g.rowEdge(row), y);
            if (column + 1 < g.width) {
                EXPECT_GT(g.columnEdge(column + 1), x);
            }
            if (row + 1 < g.height) {
                EXPECT_GT(g.rowEdge(row + 1), y);
            }
        }
    }
}

}  // namespace
