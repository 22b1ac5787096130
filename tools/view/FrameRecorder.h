#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "tools/view/Picture.h"

// Where --record sends every frame the viewer draws.
class FrameRecorder {
public:
    virtual ~FrameRecorder() = default;
    // Keeps one more frame; the reason it could not, in one line, or an empty string.
    virtual std::string add(const Picture& frame) = 0;
    // Ends the recording (the video is put under its name); the reason it could not, or "".
    virtual std::string finish() = 0;
};

// A folder of PNG pictures frame-000001.png, frame-000002.png and so on, each written whole
// under a temporary name and renamed; a video when the target ends in ".mp4", made by ffmpeg.
// Null with `problem` set when the folder is not one or ffmpeg cannot be found. A video waits
// for its encoder until giveUp is raised.
std::unique_ptr<FrameRecorder> openFrameRecorder(const std::string& target,
                                                 const std::atomic<bool>* giveUp,
                                                 std::string& problem);
