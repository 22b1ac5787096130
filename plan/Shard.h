#pragma once

#include <string>

#include "platform/Problem.h"

// The part of an experiment that one machine (or one task of a cluster's job) runs: the runs
// whose number is index modulo count. The whole experiment is shard 0/1.
struct Shard {
    long long index = 0;
    long long count = 1;

    bool holds(long long run) const { return run % count == index; }
    // How many of the experiment's runs 0 … runs-1 are this shard's.
    long long runsOf(long long runs) const { return runs / count + (index < runs % count ? 1 : 0); }
    bool whole() const { return count == 1; }
};

// Reads K/N: the refusal, or none with shard set.
Problem readShard(const std::string& text, Shard& shard);

// "3/4".
std::string shardName(const Shard& shard);
