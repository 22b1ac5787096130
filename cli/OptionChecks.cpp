#include "cli/OptionChecks.h"

#include <algorithm>

#include "cli/NearestName.h"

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
        if (first.rfind("-", 0) == 0) {
            const std::string nearest = nearestOption(app, first);
            return "unknown option " + first +
                   (nearest.empty() ? "" : ", did you mean " + nearest + "?") + " (" +
                   app.get_name() + " --help lists them)";
        }
        return "unexpected argument " + quotedValue(first) + " (" + app.get_name() +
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

void addVersionFlag(CLI::App& app) {
    app.set_version_flag("--version", app.get_name() + " " + DREADMOOR_VERSION,
                         "Print the program's name and version, and exit");
}

std::string nearestOption(const CLI::App& app, const std::string& unknown) {
    // --name=value names the option by what comes before the =.
    const std::string given = unknown.substr(0, unknown.find('='));
    const std::size_t nameLength =
        given.size() - std::min(given.find_first_not_of('-'), given.size());
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_lnames())
            names.push_back("--" + name);
    }
    return nearestName(given, names, nameLength);
}

bool parseArguments(CLI::App& app, const std::vector<std::string>& args, const Checks& checks,
                    bool& answered, std::string& text) {
    answered = false;
    // CLI11 wants the arguments last to first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        answered = true;
        text = app.help();
        return false;
    } catch (const CLI::CallForVersion& version) {
        answered = true;
        text = std::string(version.what()) + "\n";
        return false;
    } catch (const CLI::ParseError& error) {
        text = describeParseError(error, app, checks);
        return false;
    }
    return true;
}
