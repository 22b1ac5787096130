#pragma once

#include <cstdint>
#include <string>

struct Options;

// Where one run's CSV goes: empty for standard output (a single run without --csv).
// wantsCsv tells whether the run writes a CSV at all: several runs without --csv do not.
bool wantsCsv(const Options& options);
std::string csvPathFor(const Options& options, std::uint32_t seed);

// Where one run's plot goes; empty for none.
std::string plotPathFor(const Options& options, std::uint32_t seed);

// The first output of any run that could not be written, as one line; empty when all can.
// Checked before the first run starts, so bad paths leave no file behind.
std::string firstOutputProblem(const Options& options);
