#pragma once

#include <string>

#include "tools/view/FrameRecorder.h"

// Each frame as a PNG file of its own in a folder.
class PngFrames : public FrameRecorder {
public:
    explicit PngFrames(std::string directory) : directory_(std::move(directory)) {}
    std::string add(const Picture& frame) override;
    std::string finish() override { return ""; }

    // "frame-000042.png" for the 42nd frame.
    static std::string frameName(long long number);

private:
    std::string directory_;
    long long frames_ = 0;
};

// The picture as the bytes of an 8-bit RGB PNG file.
std::string encodePng(const Picture& picture);
