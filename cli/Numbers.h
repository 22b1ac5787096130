#pragma once

#include <functional>
#include <string>

#include "platform/Problem.h"

// The checks of the tools' command lines, over one grammar for numbers: counts and seeds in
// plain decimal digits; times in seconds as decimals with an optional exponent, or fractions
// a/b of two such. Anything else is refused.

// A time as the grammar allows it; false for anything else, and for an infinite value.
bool readSeconds(const std::string& text, double& value);

// One time in seconds, above 0 or (with zeroAllowed) from 0 and within limit: the refusal
// naming the option, or none with text rewritten in a form that strtod and CLI11
// read back exactly.
Problem checkSecondsText(const std::string& option, bool zeroAllowed,
                         const std::function<Problem(double)>& limit, std::string& text);

// One whole number from min to max in plain decimal digits: the refusal naming the option
// and the range, or none with text rewritten without leading zeros.
Problem checkWholeNumberText(const std::string& option, long long min, long long max,
                             const std::string& range, std::string& text);

// A run's seed is 32 bits: seeds go from 0 to this.
constexpr long long largestSeed = 4294967295LL;

// The seeds' range as help and refusals word it: "0 to 4294967295".
std::string seedRangeText();

// A seed (--seed): the refusal, or none with text rewritten without leading zeros.
Problem checkSeedText(std::string& text);

// An agent limit (--max-agents), from 1: the refusal, or none with text rewritten.
Problem checkMaxAgentsText(std::string& text);

// Why a time step cannot be the simulation's single-precision step, or none.
Problem dtBeyondSinglePrecision(double dt);
