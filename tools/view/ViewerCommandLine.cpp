#include "tools/view/ViewerCommandLine.h"

#include "cli/OptionChecks.h"

ParsedViewerCommandLine parseViewerCommandLine(const std::vector<std::string>& args) {
    ParsedViewerCommandLine parsed;
    ViewerOptions& options = parsed.options;
    Checks checks;

    CLI::App app(
        "Shows a Dreadmoor run in a window: the run that dreadmoor-sim computes for a seed and\n"
        "step, or the run a state file holds, at a fixed step.",
        "dreadmoor-view");
    app.footer(
        "Keys: space pauses and resumes; while paused, the right arrow takes one step; + and -\n"
        "change the speed, from one step a frame to as many as a frame's time allows; s saves\n"
        "the state into the --save-dir folder (its name is printed on stderr); Escape quits.\n"
        "A left click on an agent shows its values; the right button drags it.\n"
        "\n"
        "Exit status: 0 quit with Escape, 2 bad input (options, a state file that cannot be\n"
        "read or is not a valid state).");
    app.get_formatter()->column_width(24);
    addVersionFlag(app);
    app.add_option("FILE", options.stateFile, "A state file to open (instead of --seed)")
        ->transform(checks.fileName("FILE"));
    app.add_option("--seed", options.run.seed, "Seed of the run, 0 to 4294967295")
        ->type_name("N")
        ->transform(checks.wholeNumber("--seed", 0, 4294967295LL, "from 0 to 4294967295"));
    app.add_option("--dt", options.run.dt, "Fixed time step in seconds, more than 0")
        ->type_name("S")
        ->default_str("1/60")
        ->transform(checks.seconds("--dt", false, dtBeyondSinglePrecision));
    app.add_flag("--paused", options.paused, "Start paused");
    app.add_option("--save-dir", options.saveDirectory, "Folder for the states that s saves")
        ->type_name("DIR")
        ->default_str(".")
        ->transform(checks.fileName("--save-dir"));

    bool answered = false;
    if (!parseArguments(app, args, checks, answered, parsed.text)) {
        if (answered)
            parsed.action = ParsedViewerCommandLine::Action::help;
        return parsed;
    }
    const bool seeded = app.count("--seed") != 0;
    if (seeded == !options.stateFile.empty()) {
        parsed.text = "give either --seed N or a state FILE (dreadmoor-view --help)";
    } else if (!seeded && app.count("--dt") != 0) {
        parsed.text = "--dt comes from the state file; it cannot be given with one";
    } else {
        parsed.action = ParsedViewerCommandLine::Action::view;
    }
    return parsed;
}
