#include "cli/Numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/MessageText.h"
#include "run/StepPlan.h"

namespace {

// Digits with an optional decimal point (at least one digit in all), then an optional
// exponent: 600, 0.5, .5, 5., 2e-3, 1E+6.
bool isDecimal(const std::string& text) {
    std::size_t at = 0;
    const auto digits = [&] {
        const std::size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at - from;
    };
    std::size_t mantissa = digits();
    if (at < text.size() && text[at] == '.') {
        ++at;
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        if (digits() == 0)
            return false;
    }
    return at == text.size();
}

}  // namespace

bool readSeconds(const std::string& text, double& value) {
    const std::string::size_type slash = text.find('/');
    const std::string numerator = text.substr(0, slash);
    const std::string denominator = slash == std::string::npos ? "1" : text.substr(slash + 1);
    if (!isDecimal(numerator) || !isDecimal(denominator))
        return false;
    const double below = std::strtod(denominator.c_str(), nullptr);
    value = std::strtod(numerator.c_str(), nullptr) / below;
    return below > 0.0 && std::isfinite(value);
}

Problem checkSecondsText(const std::string& option, bool zeroAllowed,
                         const std::function<Problem(double)>& limit, std::string& text) {
    double value = 0.0;
    if (!readSeconds(text, value) || (value <= 0.0 && !zeroAllowed)) {
        return option + " must be a number of seconds " + (zeroAllowed ? "from 0" : "above 0") +
               ", as a decimal (0.5, 2e-3) or a fraction (1/60); not " + quotedValue(text);
    }
    const Problem beyond = limit ? limit(value) : "";
    if (beyond)
        return option + " " + text + " " + beyond.text();
    char exact[32];
    std::snprintf(exact, sizeof exact, "%.17g", value);
    text = exact;
    return "";
}

Problem checkWholeNumberText(const std::string& option, long long min, long long max,
                             const std::string& range, std::string& text) {
    const std::string refusal =
        option + " must be a whole number " + range + " in plain digits; not " + quotedValue(text);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return refusal;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || value < min || value > max)
        return refusal;
    text = std::to_string(value);
    return "";
}

std::string seedRangeText() {
    return "0 to " + std::to_string(largestSeed);
}

Problem checkSeedText(std::string& text) {
    return checkWholeNumberText("--seed", 0, largestSeed, "from " + seedRangeText(), text);
}

Problem checkMaxAgentsText(std::string& text) {
    return checkWholeNumberText("--max-agents", 1, std::numeric_limits<long long>::max(), "from 1",
                                text);
}

Problem dtBeyondSinglePrecision(double dt) {
    const float step = simulationStep(dt);
    if (step <= 0.0f) {
        return "is too small for the simulation's single-precision step (at least 1.5e-45 s)";
    }
    if (!std::isfinite(step))
        return "is too large for the simulation's single-precision step";
    return "";
}
