#pragma once

#include <string>
#include <vector>

#include "experiment/ExperimentResume.h"
#include "tools/sim/SimOptions.h"

// What dreadmoor-sim does with an experiment's folder (--out) that holds part of one: go on
// with it from what its record says, refuse to start it over, and say how to go on with it.

// With --resume alone the experiment is the folder's record (experiment.txt), each option
// given on the command line in place of the record's value, so that the folder's name is all
// it takes; a value that contradicts the record makes another experiment, which the folder
// then refuses. Leaves options as they are when the folder has no record. Returns the
// refusal of a record that cannot be read, or an empty string.
std::string takeRecordedExperiment(Options& options);

// Whether the folder holds finished runs of this experiment and not all of them: what
// --resume goes on with. Counts the finished runs of this machine's shard into finished and
// all of them into runs.
bool holdsUnfinishedExperiment(const Options& options, long long& finished, long long& runs);

// Whether this machine's shard of the experiment has runs that the point has not done.
bool leftToRun(const ExperimentConfig& experiment, const ResumePoint& point);

// The command line as a shell would take it back: each argument quoted where it needs to be.
std::string shellCommand(const std::vector<std::string>& argv);
