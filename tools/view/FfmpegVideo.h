#pragma once

#include <sys/types.h>

#include <atomic>
#include <memory>
#include <string>

#include "platform/Replacement.h"
#include "tools/view/FrameRecorder.h"

// The frames as an MP4 video, encoded by Debian's ffmpeg as they come, at 30 frames a second.
// The video has the first frame's size; a later frame of another size is cut to it or padded
// with black, from its top-left corner. The video is written under a temporary name and put
// under its own when finished. An encoder that hangs holds a frame, or the finish, until
// giveUp is raised: the video is then given up, its encoder ended and its file removed.
class FfmpegVideo : public FrameRecorder {
public:
    FfmpegVideo(std::string ffmpeg, std::string path, const std::atomic<bool>* giveUp);
    ~FfmpegVideo() override;
    std::string add(const Picture& frame) override;
    std::string finish() override;

private:
    std::string start(int width, int height);

    std::string ffmpeg_;
    std::string path_;
    const std::atomic<bool>* giveUp_;
    std::unique_ptr<Replacement> file_;
    pid_t pid_ = -1;
    int pipe_ = -1;
    int width_ = 0;
    int height_ = 0;
    std::string frame_;  // the frame in the video's size, reused
};
