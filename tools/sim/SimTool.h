#pragma once

// The whole dreadmoor-sim program: `dreadmoor-sim merge ...` joins an experiment's shards
// (ShardMerge.h); anything else is a run, a batch or an experiment (CommandLine.h). Returns
// the exit status.
int runSimTool(int argc, char** argv);
