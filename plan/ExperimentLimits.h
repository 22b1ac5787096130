#pragma once

// Enough seeds for any study; each run has a slot of shared memory while the batch lasts.
constexpr long long maxSeedsPerSetting = 100000;
// The most runs an experiment may have, whatever --max-runs says, and so the most shards.
constexpr long long maxExperimentRuns = 10000000;
// The runs an experiment may have when --max-runs (max_runs in Python) does not say.
constexpr long long defaultMaxRuns = 100000;
