#include "cli/OptionChecks.h"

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
