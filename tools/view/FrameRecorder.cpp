#include "tools/view/FrameRecorder.h"

#include <filesystem>

#include "platform/Files.h"
#include "tools/view/FfmpegVideo.h"
#include "tools/view/PngFrames.h"

std::unique_ptr<FrameRecorder> openFrameRecorder(const std::string& target,
                                                 const std::atomic<bool>* giveUp,
                                                 std::string& problem) {
    if (endsWith(target, ".mp4")) {
        const std::string ffmpeg = programOnPath("ffmpeg");
        if (ffmpeg.empty()) {
            problem = "--record " + target + " needs ffmpeg, which is not installed";
            return nullptr;
        }
        return std::make_unique<FfmpegVideo>(ffmpeg, target, giveUp);
    }
    std::error_code error;
    if (!std::filesystem::is_directory(target, error)) {
        problem = "--record " + target + " is neither a folder nor a file name ending in .mp4";
        return nullptr;
    }
    return std::make_unique<PngFrames>(target);
}
