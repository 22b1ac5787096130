#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/SeededStream.h"
#include "platform/Problem.h"

// One value per calibrated parameter, in the order of the priors.
using ParameterVector = std::vector<double>;

// The prior of one calibrated parameter. The kernel moves a particle in each parameter's
// coordinate, a real number that the prior is spread over:
//   uniform     the value itself, uniform on [low, high];
//   logUniform  the value's natural logarithm, uniform on [ln low, ln high], so that a
//               range of several decades is explored evenly and the kernel's steps are
//               relative;
//   integer     a count: a real number uniform on [low - 1/2, high + 1/2] that rounds to
//               it, so that every count of the range is equally likely and the kernel's
//               density stays a plain normal one;
//   normal      the value itself, normal with mean `low` and standard deviation `high`.
enum class PriorKind { uniform, logUniform, integer, normal };

struct Prior {
    std::string name;  // the parameter's, without spaces
    PriorKind kind = PriorKind::uniform;
    double low = 0.0;   // normal: the mean
    double high = 1.0;  // normal: the standard deviation
};

Prior uniformPrior(const std::string& name, double low, double high);
Prior logUniformPrior(const std::string& name, double low, double high);
Prior integerPrior(const std::string& name, long long low, long long high);
Prior normalPrior(const std::string& name, double mean, double sd);

// "uniform", "log-uniform", "integer", "normal"; and back (false for another word).
const char* priorKindName(PriorKind kind);
bool readPriorKind(const std::string& text, PriorKind& kind);

// Why the prior cannot be used (its name, its ends), in one line, or none.
Problem checkPrior(const Prior& prior);

// Whether a coordinate lies where the prior has density.
bool inSupport(const Prior& prior, double coordinate);
// The natural logarithm of the prior's density at a coordinate (the density of the
// coordinate, not of the value): minus infinity outside the support.
double logPriorDensity(const Prior& prior, double coordinate);
// A coordinate drawn from the prior.
double drawCoordinate(const Prior& prior, SeededStream& stream);
// The value that a simulation takes for a coordinate: the coordinate, its exponential, or
// the count it rounds to (halves upwards), always within the range.
double valueOf(const Prior& prior, double coordinate);

ParameterVector valuesOf(const std::vector<Prior>& priors, const std::vector<double>& coordinates);

// A standard normal number from the stream (Box and Muller), two uniforms per number.
double standardNormal(SeededStream& stream);
