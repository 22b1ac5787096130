#pragma once

// How a run of a given length is cut into fixed steps and when it samples the population.
// Counting whole steps keeps the row times free of accumulated rounding: the time of step n
// is n times dt, computed afresh each time in double precision from dt as given.
struct StepPlan {
    long long steps = 0;        // round(seconds / dt)
    long long rowInterval = 1;  // round(every / dt), at least 1
};

// The step that the simulation really advances by: the core takes a single-precision dt.
float simulationStep(double dt);

// Step counts for a validated configuration (dt > 0, seconds >= 0, every > 0, all finite).
StepPlan planSteps(double seconds, double dt, double every);

// Largest number of steps a run may take; more would not finish in any useful time.
constexpr double maxSteps = 1e15;
