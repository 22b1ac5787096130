#include "calibration/Prior.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const double pi = 3.14159265358979323846;
// Counts beyond 2^53 would not be whole numbers in a double.
const double largestCount = 9007199254740992.0;

bool plainName(const std::string& name) {
    if (name.empty())
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        return static_cast<unsigned char>(c) <= ' ' || c == ',' || c == 0x7f;
    });
}

// The ends of the coordinate's interval for the bounded kinds.
double lowEnd(const Prior& prior) {
    switch (prior.kind) {
    case PriorKind::logUniform: return std::log(prior.low);
    case PriorKind::integer: return prior.low - 0.5;
    default: return prior.low;
    }
}

double highEnd(const Prior& prior) {
    switch (prior.kind) {
    case PriorKind::logUniform: return std::log(prior.high);
    case PriorKind::integer: return prior.high + 0.5;
    default: return prior.high;
    }
}

}  // namespace

Prior uniformPrior(const std::string& name, double low, double high) {
    return {name, PriorKind::uniform, low, high};
}

Prior logUniformPrior(const std::string& name, double low, double high) {
    return {name, PriorKind::logUniform, low, high};
}

Prior integerPrior(const std::string& name, long long low, long long high) {
    return {name, PriorKind::integer, static_cast<double>(low), static_cast<double>(high)};
}

Prior normalPrior(const std::string& name, double mean, double sd) {
    return {name, PriorKind::normal, mean, sd};
}

const char* priorKindName(PriorKind kind) {
    switch (kind) {
    case PriorKind::uniform: return "uniform";
    case PriorKind::logUniform: return "log-uniform";
    case PriorKind::integer: return "integer";
    case PriorKind::normal: return "normal";
    }
    return "";
}

bool readPriorKind(const std::string& text, PriorKind& kind) {
    for (PriorKind k : {PriorKind::uniform, PriorKind::logUniform, PriorKind::integer,
                        PriorKind::normal}) {
        if (text == priorKindName(k)) {
            kind = k;
            return true;
        }
    }
    return false;
}

Problem checkPrior(const Prior& prior) {
    if (!plainName(prior.name))
        return "a parameter's name must be a word without spaces or commas, not '" +
               prior.name + "'";
    const std::string what = prior.name + "'s " + priorKindName(prior.kind) + " prior";
    if (!std::isfinite(prior.low) || !std::isfinite(prior.high))
        return what + " needs finite numbers";
    switch (prior.kind) {
    case PriorKind::normal:
        return prior.high > 0.0 ? "" : what + " needs a standard deviation above 0";
    case PriorKind::logUniform:
        if (prior.low <= 0.0)
            return what + " needs a range above 0";
        break;
    case PriorKind::integer:
        if (prior.low != std::floor(prior.low) || prior.high != std::floor(prior.high) ||
            std::fabs(prior.low) > largestCount || std::fabs(prior.high) > largestCount)
            return what + " needs whole numbers at its ends";
        break;
    case PriorKind::uniform: break;
    }
    return prior.low < prior.high ? "" : what + " needs its low end below its high end";
}

bool inSupport(const Prior& prior, double coordinate) {
    if (prior.kind == PriorKind::normal)
        return std::isfinite(coordinate);
    return coordinate >= lowEnd(prior) && coordinate <= highEnd(prior);
}

double logPriorDensity(const Prior& prior, double coordinate) {
    if (!inSupport(prior, coordinate))
        return -std::numeric_limits<double>::infinity();
    if (prior.kind == PriorKind::normal) {
        const double z = (coordinate - prior.low) / prior.high;
        return -0.5 * z * z - std::log(prior.high) - 0.5 * std::log(2.0 * pi);
    }
    return -std::log(highEnd(prior) - lowEnd(prior));
}

double drawCoordinate(const Prior& prior, SeededStream& stream) {
    if (prior.kind == PriorKind::normal)
        return prior.low + prior.high * standardNormal(stream);
    const double low = lowEnd(prior);
    const double high = highEnd(prior);
    return std::min(low + stream.uniform() * (high - low), high);
}

double valueOf(const Prior& prior, double coordinate) {
    switch (prior.kind) {
    case PriorKind::logUniform:
        return std::clamp(std::exp(coordinate), prior.low, prior.high);
    case PriorKind::integer:
        return std::clamp(std::floor(coordinate + 0.5), prior.low, prior.high);
    default: return coordinate;
    }
}

ParameterVector valuesOf(const std::vector<Prior>& priors, const std::vector<double>& coordinates) {
    ParameterVector values(priors.size());
    for (std::size_t i = 0; i < priors.size(); ++i)
        values[i] = valueOf(priors[i], coordinates[i]);
    return values;
}

double standardNormal(SeededStream& stream) {
    const double u = 1.0 - stream.uniform();  // in (0, 1]: its logarithm is finite
    const double v = stream.uniform();
    return std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * pi * v);
}
