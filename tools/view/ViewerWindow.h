#pragma once

#include <memory>
#include <string>

#include "tools/view/FrameRecorder.h"
#include "tools/view/Playback.h"
#include "tools/view/TimeJump.h"

struct ViewerSetup {
    std::unique_ptr<Playback> playback;
    std::string saveDirectory;                // where `s` saves the run's state
    std::unique_ptr<FrameRecorder> recorder;  // gets every frame drawn; may be null
    TimeJump::Origin origin;  // the run as the viewer started it, made afresh for a jump
};

// Opens the viewer's window over the playback and runs GLUT's loop until Escape, which ends
// the program with status 0 (the playback is released on the way out), or 1 when the
// recording cannot be finished.
void runViewerWindow(int argc, char** argv, ViewerSetup setup);
