#pragma once

#include <memory>
#include <string>

#include "tools/view/FrameRecorder.h"
#include "tools/view/Playback.h"

// Opens the viewer's window over the playback and runs GLUT's loop until Escape, which ends
// the program with status 0 (the playback is released on the way out), or 1 when the
// recording cannot be finished. `s` saves the run's state into saveDirectory. The recorder,
// if any, gets every frame drawn.
void runViewerWindow(int argc, char** argv, std::unique_ptr<Playback> playback,
                     const std::string& saveDirectory, std::unique_ptr<FrameRecorder> recorder);
