/*
 * Parses the viewer's command line with CLI11 into ViewerOptions and decides whether to view, to
 * show help, or to stop with a message in parsed.text. Model parameter settings come from an
 * optional --params file, then from any --set values. Each value is checked alone here, while
 * applySettings later sets them on a run's parameters and judges them together. After parsing,
 * exactly one of --seed and a state file must be given, and --dt only with a seed.
 */
#include "tools/view/ViewerCommandLine.h"

#include "agents/ModelParamCheck.h"
#include "cli/OptionChecks.h"
#include "cli/ParamSettings.h"

namespace {

// The --params file's settings, then --set's, each checked against its parameter's range.
std::string readSettings(const std::string& paramsFile, const std::vector<std::string>& sets,
                         std::vector<ParamSetting>& settings) {
    // The file's settings go in first, so their count marks where the --set ones begin.
    if (!paramsFile.empty()) {
        const Problem problem = readParamsFile(paramsFile, settings);
        if (problem)
            return problem.text();
    }
    const std::size_t fromFile = settings.size();
    for (const std::string& text : sets) {
        ParamSetting setting;
        const Problem problem = readSetting(text, setting);
        if (problem)
            return problem.text();
        // As dreadmoor-sim has it: --set takes the place of the file's value, not of another
        // --set's.
        for (std::size_t i = fromFile; i < settings.size(); ++i) {
            if (settings[i].name == setting.name)
                return "--set " + setting.name + " is given twice";
        }
        settings.push_back(setting);
    }
    // Each value alone: how they go together is judged once they are set on the run's own.
    ModelParams checked;
    // A default ModelParams serves only as a scratch target. Settings are applied in list order
    // and stop at the first problem, which is named by the option that gave it: i < fromFile marks
    // the file's.
    for (std::size_t i = 0; i < settings.size(); ++i) {
        const Problem problem =
            applySetting(i < fromFile ? "--params" : "--set", settings[i], checked);
        if (problem)
            return problem.text();
    }
    return "";
}

}  // namespace

// Applies each setting in order, labelling every one as --set even if it came from the file, and
// stops at the first problem. The whole set is judged by modelParamProblem only when something was
// set, so an empty list leaves the parameters untouched and returns an empty string.
std::string applySettings(const std::vector<ParamSetting>& settings, ModelParams& params) {
    for (const ParamSetting& setting : settings) {
        const Problem problem = applySetting("--set", setting, params);
        if (problem)
            return problem.text();
    }
    return settings.empty() ? "" : modelParamProblem(params).text();
}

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
        "change the speed, from a quarter of real time to as many steps as a frame's time allows;\n"
        "s saves the state into the --save-dir folder (its name is printed on stderr); f fits\n"
        "the whole field and every agent in the window; l shows or hides the legend; c, o, i\n"
        "and p open the chart, the controls (with a jump to a time), the inspector and the\n"
        "parameters (a value typed in forks the run); g colours the zombies by generation;\n"
        "Escape quits. A left click on an agent shows its values (a zombie's also its infector\n"
        "and victims); the right button drags it; the wheel zooms about the pointer; the\n"
        "middle button drags the field.\n"
        "\n"
        "Exit status: 0 quit with Escape, 1 the recording could not be finished, 2 bad input\n"
        "(options, a state file that cannot be read or is not a valid state, no display).");
    app.get_formatter()->column_width(24);
    addVersionFlag(app);
    // The positional FILE and --seed are both optional here; the choice between them is enforced
    // after parsing.
    app.add_option("FILE", options.stateFile, "A state file to open (instead of --seed)")
        ->transform(checks.fileName("FILE"));
    app.add_option("--seed", options.run.seed, "Seed of the run, " + seedRangeText())
        ->type_name("N")
        ->transform(checks.with(checkSeedText));
    app.add_option("--dt", options.run.dt, "Fixed time step in seconds, more than 0")
        ->type_name("S")
        ->default_str("1/60")
        ->transform(checks.seconds("--dt", false, dtBeyondSinglePrecision));
    std::vector<std::string> sets;
    std::string paramsFile;
    app.add_option("--set", sets,
                   "A model parameter's value (repeatable; dreadmoor-sim params "
                   "lists them)")
        ->type_name("NAME=VALUE")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--params", paramsFile,
                   "A TOML file of model parameters; --set takes the "
                   "place of its values")
        ->type_name("FILE")
        ->transform(checks.fileName("--params"));
    app.add_flag("--paused", options.paused, "Start paused");
    app.add_option("--save-dir", options.saveDirectory, "Folder for the states that s saves")
        ->type_name("DIR")
        ->default_str(".")
        ->transform(checks.fileName("--save-dir"));
    app.add_option("--record", options.record,
                   "Every frame drawn, as a PNG in this folder, or as a video\n"
                   "when it ends in .mp4 (needs ffmpeg)")
        ->type_name("DIR|FILE.mp4")
        ->transform(checks.fileName("--record"));

    bool answered = false;
    // parseArguments fails both on bad input and when it has itself answered a request such as
    // help. Only the answered case becomes the help action; otherwise the message in parsed.text
    // is returned.
    if (!parseArguments(app, args, checks, answered, parsed.text)) {
        if (answered)
            parsed.action = ParsedViewerCommandLine::Action::help;
        return parsed;
    }
    parsed.text = readSettings(paramsFile, sets, options.settings);
    if (!parsed.text.empty())
        return parsed;
    const bool seeded = app.count("--seed") != 0;
    // This holds when both are given or neither is; with no arguments at all, neither is given, so
    // this message results.
    if (seeded == !options.stateFile.empty()) {
        parsed.text = "give either --seed N or a state FILE (dreadmoor-view --help)";
    } else if (!seeded && app.count("--dt") != 0) {
        parsed.text = "--dt comes from the state file; it cannot be given with one";
    } else {
        parsed.action = ParsedViewerCommandLine::Action::view;
    }
    return parsed;
}
