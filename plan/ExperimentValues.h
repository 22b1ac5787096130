#pragma once

#include <string>

#include "plan/ExperimentConfig.h"
#include "platform/Problem.h"

// The values of an experiment that are not grid parameters, each checked one way by every
// front end that reads them: the command line, the folder's record and the Python module.

// Seeds per setting (--runs), from 1 to maxSeedsPerSetting: the refusal, or none
// with text rewritten without leading zeros.
Problem checkRunsText(std::string& text);

// The most runs an experiment may have (--max-runs), from 1 to maxExperimentRuns.
Problem checkMaxRunsText(std::string& text);

// Reads one of the values an experiment's record holds, by the name of its option and its
// line (seed, seconds, every, runs, max-agents), into experiment: false when name is none
// of them. problem gets the refusal, or none.
bool readExperimentValue(const std::string& name, std::string text, ExperimentConfig& experiment,
                         Problem& problem);
