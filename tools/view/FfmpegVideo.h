#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/Replacement.h"
#include "tools/view/FrameRecorder.h"

// The frames as an MP4 video, encoded by Debian's ffmpeg as they come, at 30 frames a second.
// The video has the first frame's size; a later frame of another size is cut to it or padded
// with black, from its top-left corner. The video is written under a temporary name and put
// under its own when finished.
class FfmpegVideo : public FrameRecorder {
public:
    FfmpegVideo(std::string ffmpeg, std::string path);
    ~FfmpegVideo() override;
    std::string add(const Picture& frame) override;
    std::string finish() override;

private:
    std::string start(int width, int height);

    std::string ffmpeg_;
    std::string path_;
    std::unique_ptr<Replacement> file_;
    pid_t pid_ = -1;
    int pipe_ = -1;
    int width_ = 0;
    int height_ = 0;
    std::string frame_;  // the frame in the video's size, reused
};
