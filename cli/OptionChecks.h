#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <string>
#include <vector>

#include "cli/Numbers.h"
#include "platform/MessageText.h"

// Builds the checks: each one refuses with the tool's own line, which it also keeps in
// problem, since CLI11 puts the option's name in front of a validator's message.
class Checks {
public:
    std::string problem;

    // A time in seconds, above 0 or (with zeroAllowed) from 0, handed on to CLI11's
    // conversion in a form that it reads back exactly.
    CLI::Validator seconds(const std::string& option, bool zeroAllowed,
                           std::function<Problem(double)> limit = nullptr) {
        return refusing(
            [=](std::string& text) { return checkSecondsText(option, zeroAllowed, limit, text); });
    }

    // A whole number from min to max in plain decimal digits, handed on without leading
    // zeros (CLI11 would read those as octal).
    CLI::Validator wholeNumber(const std::string& option, long long min, long long max,
                               const std::string& range) {
        return refusing(
            [=](std::string& text) { return checkWholeNumberText(option, min, max, range, text); });
    }

    // A check of the tools' own (Numbers.h), handed on as it rewrites the text.
    CLI::Validator with(std::function<Problem(std::string&)> check) {
        return refusing(std::move(check));
    }

    CLI::Validator fileName(const std::string& option) {
        return refusing([=](std::string& text) -> std::string {
            return text.empty() ? option + " needs a file name, not an empty one" : "";
        });
    }

    CLI::Validator oneOf(const std::string& option, const std::vector<std::string>& words) {
        return refusing([=](std::string& text) -> std::string {
            for (const std::string& word : words) {
                if (text == word)
                    return "";
            }
            std::string list;
            for (const std::string& word : words)
                list += (list.empty() ? "" : ", ") + word;
            return option + " must be one of " + list + "; not " + quotedValue(text);
        });
    }

private:
    CLI::Validator refusing(std::function<Problem(std::string&)> check) {
        return CLI::Validator(
            [this, check](std::string& text) {
                const Problem why = check(text);
                if (why)
                    problem = why.text();
                return why.text();
            },
            "");
    }
};

// Gives app a --version flag that prints its name and the project's version
// ("dreadmoor-sim 1.0"), so that a bug report can say which build it was.
void addVersionFlag(CLI::App& app);

// The known option closest to an unknown one, within two typing slips (an edit distance of
// 1 or 2, and less than its own name is long, so that "--x" suggests nothing); the one
// declared first among equals. Empty when none is that close.
std::string nearestOption(const CLI::App& app, const std::string& unknown);

// Reads the arguments (without the program's name) into app's options. True when they were
// read; false when only an answer was asked for (answered set, text the help or the version
// line for standard output) or something is wrong (text one line in the tool's words, naming
// the program for --help).
bool parseArguments(CLI::App& app, const std::vector<std::string>& args, const Checks& checks,
                    bool& answered, std::string& text);
