#include <gtest/gtest.h>

#include "run/Outcome.h"

namespace {

struct WinnerCase {
    long long humans, zombies, waiting;
    Winner winner;
};

void PrintTo(const WinnerCase& c, std::ostream* os) {
    *os << c.humans << " humans, " << c.zombies << " zombies, " << c.waiting << " waiting";
}

class DecideWinner : public ::testing::TestWithParam<WinnerCase> {};

TEST_P(DecideWinner, DecidesOnlyWhatCannotChangeAnyMore) {
    const WinnerCase c = GetParam();
    EXPECT_EQ(decideWinner(LivingCensus{c.humans, c.zombies, c.waiting}), c.winner);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DecideWinner,
    ::testing::Values(WinnerCase{5, 3, 0, Winner::undecided}, WinnerCase{0, 3, 0, Winner::zombies},
                      WinnerCase{0, 0, 2, Winner::zombies},    // the dead will rise
                      WinnerCase{5, 0, 1, Winner::undecided},  // one zombie is still to rise
                      WinnerCase{5, 0, 0, Winner::humans}, WinnerCase{0, 0, 0, Winner::nobody}));

TEST(OutcomeTracker, KeepsTheFirstDecision) {
    OutcomeTracker tracker;
    tracker.observe(1.0, LivingCensus{3, 2, 0});
    EXPECT_EQ(tracker.outcome().winner, Winner::undecided);
    tracker.observe(2.0, LivingCensus{0, 2, 1});
    tracker.observe(3.0, LivingCensus{0, 0, 0});
    EXPECT_EQ(tracker.outcome().winner, Winner::zombies);
    EXPECT_EQ(tracker.outcome().time, 2.0);
}

}  // namespace
