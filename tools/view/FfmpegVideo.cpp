#include "tools/view/FfmpegVideo.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/Files.h"

namespace {

const char* const givenUp = "the video was given up at a second stop signal";

}  // namespace

FfmpegVideo::FfmpegVideo(std::string ffmpeg, std::string path, const std::atomic<bool>* giveUp)
    : ffmpeg_(std::move(ffmpeg)), path_(std::move(path)), giveUp_(giveUp) {}

// A video not finished is given up: its encoder, which may be stuck, is ended with it.
FfmpegVideo::~FfmpegVideo() {
    if (pipe_ >= 0)
        ::close(pipe_);
    if (pid_ > 0) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (file_)
        file_->abandon();
}

std::string FfmpegVideo::start(int width, int height) {
    file_ = std::make_unique<Replacement>(Replacement::beside(path_, ".mp4"));
    if (file_->fd() < 0)
        return file_->error().text();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // yuv420p, which players expect, needs even sides.
    const std::vector<std::string> arguments = {ffmpeg_,
                                                "-loglevel",
                                                "error",
                                                "-y",
                                                "-f",
                                                "rawvideo",
                                                "-pix_fmt",
                                                "rgb24",
                                                "-s",
                                                size,
                                                "-r",
                                                "30",
                                                "-i",
                                                "pipe:0",
                                                "-vf",
                                                "pad=ceil(iw/2)*2:ceil(ih/2)*2",
                                                "-pix_fmt",
                                                "yuv420p",
                                                "-f",
                                                "mp4",
                                                file_->temporary()};
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return std::string("cannot start ffmpeg: ") + std::strerror(errno);
    // A video encoder that has gone away shows as a failed write, not as a signal.
    ::signal(SIGPIPE, SIG_IGN);
    pid_ = ::fork();
    if (pid_ == 0) {
        // Its own process group: Ctrl-C in the terminal stops the viewer, which then ends
        // the video, rather than the encoder under it.
        ::setpgid(0, 0);
        ::dup2(ends[0], 0);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const int forkError = errno;
    // Here too, so that the group is there to be ended whichever of the two runs first.
    if (pid_ > 0)
        ::setpgid(pid_, pid_);
    ::close(ends[0]);
    if (pid_ < 0) {
        ::close(ends[1]);
        return std::string("cannot start ffmpeg: ") + std::strerror(forkError);
    }
    pipe_ = ends[1];
    // A write that blocks cannot be given up: the stop signal may reach another of the
    // viewer's threads, and a full pipe would hold this one for good.
    if (giveUp_ != nullptr)
        ::fcntl(pipe_, F_SETFL, ::fcntl(pipe_, F_GETFL) | O_NONBLOCK);
    width_ = width;
    height_ = height;
    frame_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, '\0');
    return "";
}

std::string FfmpegVideo::add(const Picture& frame) {
    if (pipe_ < 0) {
        const std::string problem = start(frame.width, frame.height);
        if (!problem.empty())
            return "cannot record " + path_ + ": " + problem;
    }
    const std::size_t videoStride = static_cast<std::size_t>(width_) * 3;
    const std::size_t frameStride = static_cast<std::size_t>(frame.width) * 3;
    const std::size_t copied = std::min(videoStride, frameStride);
    for (int y = 0; y < height_; ++y) {
        char* row = &frame_[videoStride * static_cast<std::size_t>(y)];
        std::fill(row, row + videoStride, '\0');
        if (y < frame.height)
            std::memcpy(row, frame.rgb.data() + frameStride * static_cast<std::size_t>(y), copied);
    }
    // An encoder that stops taking frames holds the viewer here until it takes them again
    // or the stop is insisted on.
    if (const Problem problem = writeAll(pipe_, frame_.data(), frame_.size(), giveUp_)) {
        if (giveUp_ != nullptr && giveUp_->load())
            return "cannot record " + path_ + ": " + givenUp;
        return "cannot record " + path_ + ": ffmpeg stopped taking frames (" + problem.text() + ")";
    }
    return "";
}

std::string FfmpegVideo::finish() {
    if (pipe_ < 0)
        return "";  // no frame, no video
    ::close(pipe_);
    pipe_ = -1;
    int status = 0;
    pid_t waited;
    while ((waited = ::waitpid(pid_, &status, WNOHANG)) == 0) {
        if (giveUp_ != nullptr && giveUp_->load()) {
            file_.reset();  // abandoned
            return "cannot record " + path_ + ": " + givenUp;  // the destructor ends ffmpeg
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        file_->abandon();
        file_.reset();
        return "cannot record " + path_ + ": ffmpeg failed";
    }
    const Problem committed = file_->commit();
    file_.reset();
    return committed ? "cannot record " + path_ + ": " + committed.text() : "";
}
