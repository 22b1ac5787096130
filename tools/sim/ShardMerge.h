#pragma once

#include <string>
#include <vector>

// dreadmoor-sim merge OUT SHARD_DIR...: joins the folders of an experiment's shards (made
// with --shard K/N, on any machines) into the experiment's folder OUT, the same files that
// the experiment run in one command writes, but for timings.csv, which says where and how
// long each run ran. The shards are checked first: all of one experiment and one split, none
// given twice, and every run finished in its shard; with --partial, the runs that are there
// are merged and the missing ones named. Takes the arguments after "merge"; returns the exit
// status: 0 merged, 1 an output failed, 2 bad input (what is wrong, in one line).
int runMergeTool(const std::vector<std::string>& args);
