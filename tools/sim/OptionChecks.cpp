#include "tools/sim/OptionChecks.h"

#include <cmath>

#include "tools/sim/StepPlan.h"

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

std::string checkSecondsText(const std::string& option, bool zeroAllowed,
                             const std::function<std::string(double)>& limit, std::string& text) {
    double value = 0.0;
    if (!readSeconds(text, value) || (value <= 0.0 && !zeroAllowed)) {
        return option + " must be a number of seconds " + (zeroAllowed ? "from 0" : "above 0") +
               ", as a decimal (0.5, 2e-3) or a fraction (1/60); not '" + text + "'";
    }
    const std::string beyond = limit ? limit(value) : "";
    if (!beyond.empty())
        return option + " " + text + " " + beyond;
    char exact[32];
    std::snprintf(exact, sizeof exact, "%.17g", value);
    text = exact;
    return "";
}

std::string checkWholeNumberText(const std::string& option, long long min, long long max,
                                 const std::string& range, std::string& text) {
    const std::string refusal =
        option + " must be a whole number " + range + " in plain digits; not '" + text + "'";
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return refusal;
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno != 0 || value < min || value > max)
        return refusal;
    text = std::to_string(value);
    return "";
}

std::string dtBeyondSinglePrecision(double dt) {
    const float step = simulationStep(dt);
    if (step <= 0.0f) {
        return "is too small for the simulation's single-precision step (at least 1.5e-45 s)";
    }
    if (!std::isfinite(step))
        return "is too large for the simulation's single-precision step";
    return "";
}

namespace {

// What CLI11 found wrong with the command line, in the tool's words.
std::string describeParseError(const CLI::ParseError& error, const CLI::App& app,
                               const Checks& checks) {
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr && !checks.problem.empty())
        return checks.problem;
    const std::string what = error.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        // The first of what CLI11 could not place, which is where the reader should look.
        const std::vector<std::string> extras = app.remaining();
        const std::string first = extras.empty() ? what : extras.front();
        if (first.rfind("-", 0) == 0)
            return "unknown option " + first + " (" + app.get_name() + " --help lists them)";
        return "unexpected argument '" + first + "' (" + app.get_name() +
               " --help lists the options)";
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        const std::string option = what.substr(0, what.find(':'));
        if (what.find("At Most") != std::string::npos)
            return option + " is given more than once";
        return option + " needs a value";
    }
    return "cannot read the command line: " + what;
}

}  // namespace

bool parseArguments(CLI::App& app, const std::vector<std::string>& args, const Checks& checks,
                    bool& helpAsked, std::string& text) {
    helpAsked = false;
    // CLI11 wants the arguments last to first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        helpAsked = true;
        text = app.help();
        return false;
    } catch (const CLI::ParseError& error) {
        text = describeParseError(error, app, checks);
        return false;
    }
    return true;
}
