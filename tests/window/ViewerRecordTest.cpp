// dreadmoor-view --record as a person uses it: every frame drawn lands as a PNG that shows
// what the window showed, or in a video that ffmpeg finishes when the viewer quits.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/window/DreadmoorWindow.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class ViewerRecordTest : public ::testing::Test {
protected:
    void start(Lines arguments) {
        app_ = std::make_unique<AppSession>(DREADMOOR_VIEW_PROGRAM, "Dreadmoor viewer", arguments,
                                            programEnvironment());
    }
    void TearDown() override { endSession(app_); }
    AppSession& app() { return *app_; }

    ScratchDirectory dir_;
    std::unique_ptr<AppSession> app_;
};

TEST_F(ViewerRecordTest, EveryFrameDrawnIsAPngOfTheWindow) {
    start({"--seed", "7", "--dt", "0.05", "--paused", "--record", dir_.path()});
    const Image shown = app().capture();
    // Paused, every frame is the same picture.
    std::this_thread::sleep_for(500ms);
    endSession(app_);
    const std::vector<std::string> names = namesIn(dir_.path());
    ASSERT_GE(names.size(), 3u);
    for (std::size_t i = 0; i < names.size(); ++i) {
        char expected[32];
        std::snprintf(expected, sizeof expected, "frame-%06zu.png", i + 1);
        ASSERT_EQ(names[i], expected) << "frames are numbered from 1 without a gap or a leftover";
    }
    for (const std::string& name : {names[1], names.back()}) {
        const auto frame = loadPng(dir_.path() + "/" + name);
        ASSERT_TRUE(frame) << name;
        EXPECT_TRUE(*frame == shown) << name << " is not what the window showed";
    }
}

// The record folder may be anyone's: a link planted under a frame's name is replaced by the
// frame, and the file it led to is left as it was.
TEST_F(ViewerRecordTest, AFrameReplacesALinkPlantedUnderItsName) {
    ScratchDirectory elsewhere;
    const std::string victim = elsewhere.path() + "/victim";
    std::ofstream(victim) << "kept\n";
    const std::string planted = dir_.path() + "/frame-000003.png";
    fs::create_symlink(victim, planted);
    start({"--seed", "7", "--dt", "0.05", "--paused", "--record", dir_.path()});
    const Image shown = app().capture();
    ASSERT_TRUE(app().waitForPicture(
        [&](const Image&) { return fs::exists(dir_.path() + "/frame-000004.png"); }, 20s));
    endSession(app_);
    EXPECT_FALSE(fs::is_symlink(planted));
    const auto frame = loadPng(planted);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(*frame == shown);
    std::ifstream in(victim);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == "kept\n")
        << "the frame was written through the link";
}

TEST_F(ViewerRecordTest, AnMp4IsAVideoOnceTheViewerQuits) {
    if (!fs::exists("/usr/bin/ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::string video = dir_.path() + "/run.mp4";
    start({"--seed", "7", "--dt", "0.05", "--record", video});
    app().capture();
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(fs::exists(video)) << "the video is put in place only when finished";
    endSession(app_);
    ASSERT_EQ(namesIn(dir_.path()), Lines{"run.mp4"});
    std::ifstream in(video, std::ios::binary);
    char head[8] = {};
    in.read(head, sizeof head);
    EXPECT_EQ(std::string(head + 4, 4), "ftyp");
    EXPECT_GT(fs::file_size(video), 1000u);
}

// A kill while recording ends the viewer by that signal, with the video finished first.
TEST_F(ViewerRecordTest, AKilledViewerStillFinishesItsVideo) {
    if (!fs::exists("/usr/bin/ffmpeg"))
        GTEST_SKIP() << "ffmpeg is not installed";
    const std::string video = dir_.path() + "/run.mp4";
    start({"--seed", "7", "--dt", "0.05", "--record", video});
    app().capture();
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(::kill(app().programId(), SIGTERM), 0);
    const auto status = app().waitForExit(30s);
    ASSERT_TRUE(status) << "still running";
    EXPECT_FALSE(status->exited);
    EXPECT_EQ(status->signal, SIGTERM) << status->describe();
    ASSERT_EQ(namesIn(dir_.path()), Lines{"run.mp4"});
    std::ifstream in(video, std::ios::binary);
    char head[8] = {};
    in.read(head, sizeof head);
    EXPECT_EQ(std::string(head + 4, 4), "ftyp");
}

}  // namespace
