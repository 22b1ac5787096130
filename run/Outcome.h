#pragma once

#include "run/PopulationCounts.h"

// Who has won an outbreak. Both ends are final: without a living human nobody is born any
// more, and without living zombies and without dead humans waiting to rise no zombie can
// appear again. A moment with no living zombie while a dead human still waits to rise is
// therefore not yet a victory for the humans.
enum class Winner { undecided, humans, zombies, nobody };

Winner decideWinner(const LivingCensus& census);

const char* winnerName(Winner winner);

struct Outcome {
    Winner winner = Winner::undecided;
    double time = 0.0;  // simulated seconds at which it was decided
};

// Keeps the first decided outcome of a run.
class OutcomeTracker {
public:
    // Goes on from an outcome already observed (undecided for a new run).
    explicit OutcomeTracker(const Outcome& outcome = Outcome()) : outcome_(outcome) {}
    void observe(double time, const LivingCensus& census);
    const Outcome& outcome() const { return outcome_; }

private:
    Outcome outcome_;
};
