#pragma once

#include <gtest/gtest.h>

#include "tests/support/SearchModes.h"

// Decision-cycle tests whose searches are answered both ways: by the index of an indexed
// pass, which must decide each of them by itself, and by the whole-list walks.
class BothSearchModes : public testing::TestWithParam<SearchMode> {
protected:
    SearchIndex::Counts update(Agent& agent, float dt, World& world) {
        const SearchIndex::Counts counts = updateInPass(agent, dt, world, GetParam());
        if (indexDecidesAll) {
            EXPECT_EQ(counts.walked, 0u) << "searches handed to the whole-list walk";
        }
        return counts;
    }
    bool indexed() const { return GetParam() == SearchMode::indexed; }

    bool indexDecidesAll = true;
};

#define INSTANTIATE_BOTH_SEARCH_MODES(suite)                                      \
    INSTANTIATE_TEST_SUITE_P(BothWays, suite, testing::ValuesIn(bothSearchModes), \
                             [](const auto& info) { return modeName(info.param); })
