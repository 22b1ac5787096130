#pragma once

#include <gtest/gtest.h>

#include <string>

#include "agents/search/SearchIndex.h"

// The index decides every search of a pass by itself, unless agents lie where no grid can
// place them: then it hands every search of the pass to the walk (counted from the first).
inline testing::AssertionResult decidedAsExpected(const SearchIndex::Counts& counts,
                                                  bool oddPositions, int pass) {
    if (!oddPositions && counts.walked != 0)
        return testing::AssertionFailure()
               << counts.walked << " searches walked after pass " << pass;
    if (oddPositions && pass == 1 && (counts.searches == 0 || counts.walked != counts.searches))
        return testing::AssertionFailure() << counts.walked << " of " << counts.searches
                                           << " searches walked after pass " << pass;
    return testing::AssertionSuccess();
}
