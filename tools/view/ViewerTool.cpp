#include "tools/view/ViewerTool.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/MessageText.h"
#include "platform/StopSignals.h"
#include "state/RunState.h"
#include "state/StateFile.h"
#include "tools/view/ViewerCommandLine.h"
#include "tools/view/ViewerWindow.h"

namespace {

int badInput(const std::string& line) {
    std::fprintf(stderr, "dreadmoor-view: %s\n", printable(line).c_str());
    return 2;
}

// The run the viewer shows first, and makes afresh for a jump: the seed's start, or the
// state file's bytes; with the parameters given, which fork a saved run from its step on.
// Null with the problem set.
std::unique_ptr<SimulationRun> startingRun(const ViewerOptions& options,
                                           const std::vector<unsigned char>& bytes,
                                           std::string& problem) {
    if (options.stateFile.empty()) {
        RunConfig config = options.run;
        problem = applySettings(options.settings, config.params);
        return problem.empty() ? std::make_unique<SimulationRun>(config) : nullptr;
    }
    std::unique_ptr<SimulationRun> run;
    problem = runFromState(bytes, options.run, run).text();
    if (run == nullptr) {
        problem = options.stateFile + ": " + problem;
        return nullptr;
    }
    ModelParams params = run->config().params;
    problem = applySettings(options.settings, params);
    if (!problem.empty()) {
        problem = options.stateFile + " with the parameters given: " + problem;
        return nullptr;
    }
    run->setParams(params);
    return run;
}

}  // namespace

int runViewerTool(int argc, char** argv) {
    const ParsedViewerCommandLine parsed =
        parseViewerCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.action == ParsedViewerCommandLine::Action::help) {
        std::fputs(parsed.text.c_str(), stdout);
        return 0;
    }
    if (parsed.action == ParsedViewerCommandLine::Action::error)
        return badInput(parsed.text);

    const ViewerOptions& options = parsed.options;
    // Found out now rather than at the first s, when the run on the screen could not be kept.
    std::error_code error;
    if (!std::filesystem::is_directory(options.saveDirectory, error))
        return badInput("--save-dir " + options.saveDirectory + " is not a folder");
    std::unique_ptr<FrameRecorder> recorder;
    if (!options.record.empty()) {
        std::string problem;
        // A stop finishes the video; only a second one gives it up (a hung encoder).
        recorder = openFrameRecorder(options.record, &insistedStopFlag(), problem);
        if (recorder == nullptr)
            return badInput(problem);
    }
    std::vector<unsigned char> bytes;
    if (!options.stateFile.empty()) {
        if (const Problem problem = loadStateFile(options.stateFile, bytes))
            return badInput(problem.text());  // which names the file
    }
    std::string problem;
    std::unique_ptr<SimulationRun> run = startingRun(options, bytes, problem);
    if (run == nullptr)
        return badInput(problem);
    auto playback = std::make_unique<Playback>(std::move(run));
    if (options.paused)
        playback->togglePause();
    // GLUT reads its own options (-display and the like) from what is left.
    int glutArgc = 1;
    ViewerSetup setup;
    setup.playback = std::move(playback);
    setup.saveDirectory = options.saveDirectory;
    setup.recorder = std::move(recorder);
    setup.origin = [options, bytes] {
        std::string ignored;  // these inputs made the first run already
        return startingRun(options, bytes, ignored);
    };
    runViewerWindow(glutArgc, argv, std::move(setup));
    return 0;
}
