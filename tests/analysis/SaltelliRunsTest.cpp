#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/SaltelliRuns.h"

namespace {

struct LayoutCase {
    std::string label;
    SaltelliLayout layout;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.label;
}

// Run r of block b of base sample j, as a number that says where it came from.
double tagOf(std::size_t sample, std::size_t block, std::size_t replicate) {
    return 1000.0 * static_cast<double>(sample) + 10.0 * static_cast<double>(block) +
           static_cast<double>(replicate);
}

std::vector<std::vector<double>> taggedRuns(const SaltelliLayout& layout, std::size_t samples) {
    std::vector<std::vector<double>> runs;
    for (std::size_t j = 0; j < samples; ++j) {
        for (std::size_t block = 0; block < layout.blocks(); ++block) {
            std::vector<double> point;
            for (std::size_t r = 0; r < layout.replicates; ++r)
                point.push_back(tagOf(j, block, r));
            runs.push_back(point);
        }
    }
    return runs;
}

std::vector<double> tagsOf(std::size_t sample, std::size_t block, std::size_t replicates) {
    std::vector<double> tags;
    for (std::size_t r = 0; r < replicates; ++r)
        tags.push_back(tagOf(sample, block, r));
    return tags;
}

class SaltelliRuns : public ::testing::TestWithParam<LayoutCase> {};

// Every run lands in its block, every base sample the last included: the blocks in the
// order A, B, AB1 … ABk, ABseed (with the seed a factor), dummy.
TEST_P(SaltelliRuns, SortsEveryRunOfEveryBaseSampleIntoItsBlock) {
    const SaltelliLayout& layout = GetParam().layout;
    const std::size_t k = layout.parameters;
    const std::size_t r = layout.replicates;
    const bool factor = layout.seeds == SeedScheme::factor;
    ReplicatedSaltelli grouped;
    long long leftOut = -1;
    ASSERT_EQ(groupSaltelliRuns(taggedRuns(layout, 3), layout, grouped, leftOut).text(), "");
    EXPECT_EQ(leftOut, 0);
    EXPECT_EQ(grouped.commonSeeds, layout.seeds == SeedScheme::common);
    ASSERT_EQ(grouped.a.size(), 3u);
    ASSERT_EQ(grouped.ab.size(), k);
    ASSERT_EQ(grouped.abSeed.size(), factor ? 3u : 0u);
    for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(grouped.a[j], tagsOf(j, 0, r));
        EXPECT_EQ(grouped.b[j], tagsOf(j, 1, r));
        for (std::size_t i = 0; i < k; ++i)
            EXPECT_EQ(grouped.ab[i][j], tagsOf(j, 2 + i, r));
        if (factor) {
            EXPECT_EQ(grouped.abSeed[j], tagsOf(j, 2 + k, r));
        }
        EXPECT_EQ(grouped.dummy[j], tagsOf(j, layout.blocks() - 1, r));
    }
    // The points' means, in the blocks' order after A and B.
    const SaltelliOutputs means = pointMeans(grouped);
    const double middle = (static_cast<double>(r) - 1.0) / 2.0;
    ASSERT_EQ(means.ab.size(), layout.blocks() - 2);
    EXPECT_EQ(means.b[2], tagOf(2, 1, 0) + middle);
    EXPECT_EQ(means.ab.back()[2], tagOf(2, layout.blocks() - 1, 0) + middle);
}

// A base sample with a run without a value is left out whole and counted; the others stay.
TEST_P(SaltelliRuns, LeavesOutABaseSampleWithARunWithoutValue) {
    const SaltelliLayout& layout = GetParam().layout;
    std::vector<std::vector<double>> runs = taggedRuns(layout, 4);
    runs[layout.blocks() + layout.blocks() - 1].back() = std::nan("");  // sample 1's dummy
    ReplicatedSaltelli grouped;
    long long leftOut = -1;
    ASSERT_EQ(groupSaltelliRuns(runs, layout, grouped, leftOut).text(), "");
    EXPECT_EQ(leftOut, 1);
    ASSERT_EQ(grouped.a.size(), 3u);
    EXPECT_EQ(grouped.a[1], tagsOf(2, 0, layout.replicates));
    EXPECT_EQ(grouped.a[2], tagsOf(3, 0, layout.replicates));
}

struct DesignRun {
    std::size_t sample;
    std::size_t block;
    std::size_t replicate;
};

// Whose seeds a block runs: A's for A and the ABi; B's for B and ABseed when the seed is a
// factor, else A's too; the dummy's own.
std::string seedsOf(const SaltelliLayout& layout, std::size_t block) {
    const std::string name = layout.blockName(block);
    if (name == "dummy")
        return "dummy";
    if ((name == "B" || name == "ABseed") && layout.seeds == SeedScheme::factor)
        return "B";
    return "A";
}

// Two runs share a seed exactly when they are the same replicate of blocks that run the same
// seeds, in the same base sample or, under common random numbers, in any two but for the
// dummy, whose seeds are nobody else's.
TEST_P(SaltelliRuns, GivesTwoRunsOneSeedExactlyWhenTheySharePurpose) {
    const SaltelliLayout& layout = GetParam().layout;
    std::vector<DesignRun> runs;
    for (std::size_t j = 0; j < 5; ++j) {
        for (std::size_t block = 0; block < layout.blocks(); ++block) {
            for (std::size_t r = 0; r < layout.replicates; ++r)
                runs.push_back({j, block, r});
        }
    }
    for (const DesignRun& one : runs) {
        for (const DesignRun& other : runs) {
            const std::string seeds = seedsOf(layout, one.block);
            const bool sameSample = one.sample == other.sample;
            const bool shared =
                one.replicate == other.replicate && seeds == seedsOf(layout, other.block) &&
                (seeds == "dummy" ? sameSample && one.block == other.block
                                  : sameSample || layout.seeds == SeedScheme::common);
            EXPECT_EQ(layout.seedOffset(one.sample, one.block, one.replicate) ==
                          layout.seedOffset(other.sample, other.block, other.replicate),
                      shared)
                << one.sample << layout.blockName(one.block) << one.replicate << " and "
                << other.sample << layout.blockName(other.block) << other.replicate;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SaltelliRuns,
    ::testing::Values(LayoutCase{"OneParameterOneRun", {1, 1, SeedScheme::common}},
                      LayoutCase{"CommonSeeds", {3, 2, SeedScheme::common}},
                      LayoutCase{"SeedsPerSample", {2, 3, SeedScheme::perSample}},
                      LayoutCase{"SeedAsFactor", {3, 2, SeedScheme::factor}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return info.param.label; });

// Runs that are not whole base samples, or points with another number of runs, are refused.
TEST(SaltelliRuns, RefusesRunsThatDoNotFitTheLayout) {
    const SaltelliLayout layout{2, 2, SeedScheme::factor};
    std::vector<std::vector<double>> runs = taggedRuns(layout, 2);
    ReplicatedSaltelli grouped;
    long long leftOut = 0;
    runs.pop_back();
    EXPECT_EQ(groupSaltelliRuns(runs, layout, grouped, leftOut).text(),
              "11 points are not whole base samples of 6 points");
    runs = taggedRuns(layout, 2);
    runs[7].pop_back();
    EXPECT_EQ(groupSaltelliRuns(runs, layout, grouped, leftOut).text(),
              "point 7 has 1 runs, not 2");
}

TEST(SaltelliRuns, NamesTheBlocksAsDesignCsvDoes) {
    const SaltelliLayout factor{2, 1, SeedScheme::factor};
    const SaltelliLayout common{2, 1, SeedScheme::common};
    std::vector<std::string> names;
    for (std::size_t block = 0; block < factor.blocks(); ++block)
        names.push_back(factor.blockName(block));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "AB1", "AB2", "ABseed", "dummy"}));
    EXPECT_EQ(common.blocks(), 5u);
    EXPECT_EQ(common.blockName(4), "dummy");
}

}  // namespace
