#pragma once

#include <string>

#include "plan/ExperimentConfig.h"
#include "platform/Problem.h"

// experiment.txt: the values that make an experiment, one per line, each as it was given, so
// that the record read back makes the same experiment. A shard's record ends with the shard.
// Written and read here only.

// The record of an experiment.
std::string experimentRecord(const ExperimentConfig& experiment);

// Where a folder records its experiment, and whether it records another one than record.
std::string recordPathIn(const std::string& dir);
// Reads the folder's experiment.txt: a FIFO there, a device or a file far larger than any
// record is refused before anything blocks or is read. The reason, in words that follow the
// path, or none.
Problem readRecordIn(const std::string& dir, std::string& text);
bool recordsOtherExperiment(const std::string& dir, const std::string& record);

// Reads a record back, each value held to the checks of the command line that made it, and
// the whole to reading back to the same text. Returns the refusal, or none with
// experiment filled in.
Problem readExperimentRecord(const std::string& text, const GridParameters& parameters,
                             ExperimentConfig& experiment);

// The checks that span an experiment's values: every setting within the step limit and its
// starting population within its agent limit, and the seeds within their range. The first
// problem, or none.
Problem checkExperiment(const ExperimentConfig& experiment);
