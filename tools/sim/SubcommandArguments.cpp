#include "tools/sim/SubcommandArguments.h"

#include <cstdio>

#include "platform/MessageText.h"

int parseSubcommand(CLI::App& app, const std::vector<std::string>& args, const Checks& checks,
                    const std::string& name) {
    bool answered = false;
    std::string text;
    if (parseArguments(app, args, checks, answered, text))
        return -1;
    if (!answered) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), printable(text).c_str());
        return 2;
    }
    std::fputs(text.c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
