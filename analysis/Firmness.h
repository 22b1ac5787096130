#pragma once

#include <string>
#include <vector>

#include "analysis/Bootstrap.h"

// Fewer samples, effects or points than this never make firm numbers, however narrow the
// bootstrap makes them look: a handful of resamples of two points all look alike.
constexpr long long fewestFirmSamples = 10;

// Why a row's numbers are not to be relied on, as the table names it.
enum class Doubt {
    noValue,           // "no_value": the output did not vary, or no sample gave a value
    fewSamples,        // "few_samples": fewer than fewestFirmSamples samples usable
    fewSeeds,          // "few_seeds": the noise averaged over fewer than that many seed draws
    firstAboveTotal,   // "S1_above_ST": S1 above ST beyond both intervals
    firstOutsideUnit,  // "S1_outside_0_1": S1's whole interval below 0 or above 1
    totalOutsideUnit,  // "ST_outside_0_1": likewise ST's (a noise-corrected ST can be < 0)
    atNoiseFloor,      // "at_noise_floor": not clearly beyond the dummy's interval
};

const char* doubtName(Doubt doubt);
// The names joined by ';', in the order above; empty for a firm row.
std::string doubtsText(const std::vector<Doubt>& doubts);

// What a row's numbers rest on.
struct Support {
    long long samples = 0;  // the base samples, effects or points that gave a value
    // The independent draws of seeds the noise was averaged over: with common random numbers
    // (every base sample runs the same R seeds) R, however many samples there are, and a
    // bootstrap over the samples cannot see how those R seeds fell; otherwise the samples.
    long long seedDraws = 0;
};

// The dummy parameter changes nothing; an index that does not clear the dummy's cannot be
// told from 0 (Marino et al. 2008). For an index that is 0 when a parameter does nothing (S1,
// ST, mu*), clearing means its interval lies wholly above the dummy's.
bool clearlyAbove(const Estimate& index, const Estimate& dummy);
// For a signed coefficient (r, rho, PRCC), its interval lies wholly to one side of the
// dummy's.
bool clearlyApart(const Estimate& coefficient, const Estimate& dummy);

// The doubts about a Sobol row: a parameter's S1 and ST, the dummy's ST from the same table,
// the base samples used. The floor is judged on ST, the parameter's whole effect: where it
// clears the dummy's the parameter does something, and an S1 that does not clear the
// dummy's S1 is then a firm finding that it acts through interactions. In a table of the
// seed as a factor, pass the parameter's and the dummy's ST without the seed's
// interactions: a chaotic run gives any parameter that changes it the seed's noise as
// interactions, the dummy too, while a parameter the runs ignore gets none.
std::vector<Doubt> sobolDoubts(const Estimate& first, const Estimate& total,
                               const Estimate& dummyTotal, const Support& support);
// The doubts about another index that is 0 for a parameter that does nothing (mu*).
std::vector<Doubt> indexDoubts(const Estimate& index, const Estimate& dummy,
                               const Support& support);
// The doubts about a signed coefficient (r, rho, PRCC) beside the dummy's.
std::vector<Doubt> coefficientDoubts(const Estimate& coefficient, const Estimate& dummy,
                                     const Support& support);
