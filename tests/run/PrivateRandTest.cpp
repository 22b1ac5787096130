#include <gtest/gtest.h>

#include <cstdlib>

#include "run/PrivateRand.h"

namespace {

class PrivateRandMatchesRand : public ::testing::TestWithParam<unsigned> {};

// The window program seeds srand and draws rand(); a run must draw the very same numbers.
TEST_P(PrivateRandMatchesRand, DrawsTheSequenceOfSrandAndRand) {
    const unsigned seed = GetParam();
    PrivateRand own(seed);
    std::srand(seed);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(own.next(), std::rand()) << "draw " << i;
}

INSTANTIATE_TEST_SUITE_P(Seeds, PrivateRandMatchesRand,
                         ::testing::Values(0u, 1u, 2u, 7u, 12345u, 2147483648u, 4294967295u));

TEST(PrivateRand, KeepsItsStateApartFromOtherGeneratorsAndFromRand) {
    PrivateRand a(7);
    PrivateRand b(7);
    std::srand(99);
    std::vector<int> fromA;
    for (int i = 0; i < 50; ++i) {
        fromA.push_back(a.next());
        std::rand();  // draws elsewhere must not shift this run's numbers
    }
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(b.next(), fromA[static_cast<std::size_t>(i)]);
}

}  // namespace
