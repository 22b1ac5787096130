#pragma once

#include <string>
#include <vector>

// dreadmoor-sim merge OUT SHARD_DIR... [--partial] [--plot-scale S]: the merge's command line
// (ShardMerge.h). Takes the arguments after "merge"; returns the exit status: 0 merged, 1 an
// output failed, 2 bad input (what is wrong, in one line).
int runMergeCommand(const std::vector<std::string>& args);
