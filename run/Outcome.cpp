#include "run/Outcome.h"

Winner decideWinner(const LivingCensus& census) {
    const bool zombiesToCome = census.zombies > 0 || census.deadAwaitingRising > 0;
    if (census.humans == 0)
        return zombiesToCome ? Winner::zombies : Winner::nobody;
    if (!zombiesToCome)
        return Winner::humans;
    return Winner::undecided;
}

const char* winnerName(Winner winner) {
    switch (winner) {
        case Winner::humans:
            return "humans";
        case Winner::zombies:
            return "zombies";
        case Winner::nobody:
            return "nobody";
        case Winner::undecided:
            break;
    }
    return "undecided";
}

void OutcomeTracker::observe(double time, const LivingCensus& census) {
    if (outcome_.winner != Winner::undecided)
        return;
    outcome_.winner = decideWinner(census);
    outcome_.time = time;
}
