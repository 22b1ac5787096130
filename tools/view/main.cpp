// dreadmoor-view: a window over a seeded run or a saved state.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "state/RunState.h"
#include "state/StateFile.h"
#include "tools/view/ViewerCommandLine.h"
#include "tools/view/ViewerWindow.h"

namespace {

int badInput(const std::string& line) {
    std::fprintf(stderr, "dreadmoor-view: %s\n", line.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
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
        recorder = openFrameRecorder(options.record, problem);
        if (recorder == nullptr)
            return badInput(problem);
    }
    std::unique_ptr<SimulationRun> run;
    if (options.stateFile.empty()) {
        RunConfig config = options.run;
        const std::string problem = applySettings(options.settings, config.params);
        if (!problem.empty())
            return badInput(problem);
        run = std::make_unique<SimulationRun>(config);
    } else {
        std::vector<unsigned char> bytes;
        std::string problem = loadStateFile(options.stateFile, bytes);
        if (!problem.empty())
            return badInput(problem);  // which names the file
        run = runFromState(bytes, options.run, problem);
        if (run == nullptr)
            return badInput(options.stateFile + ": " + problem);
        // Parameters given fork the saved run from its step on.
        ModelParams params = run->config().params;
        problem = applySettings(options.settings, params);
        if (!problem.empty())
            return badInput(options.stateFile + " with the parameters given: " + problem);
        run->setParams(params);
    }
    // freeglut would end the program with a message of its own and status 1.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        return badInput("cannot open the display " + std::string(name != nullptr && *name != '\0'
                                                                     ? name
                                                                     : "(DISPLAY is not set)"));
    }
    XCloseDisplay(display);
    auto playback = std::make_unique<Playback>(std::move(run));
    if (options.paused)
        playback->togglePause();
    // GLUT reads its own options (-display and the like) from what is left.
    int glutArgc = 1;
    runViewerWindow(glutArgc, argv, std::move(playback), options.saveDirectory,
                    std::move(recorder));
    return 0;
}
