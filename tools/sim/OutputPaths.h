#pragma once

#include <cstdint>
#include <string>

// The field that a file name pattern of a multi-run call replaces with each run's seed.
constexpr const char* seedField = "{seed}";

bool hasSeedField(const std::string& pattern);

// The pattern with every {seed} replaced by the seed in decimal.
std::string expandSeed(const std::string& pattern, std::uint32_t seed);

// Whether a file could be written at path, checked before anything is written so that a
// bad path stops the program before any output exists. Empty when it could, else a reason.
std::string whyNotWritable(const std::string& path);
