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

// An encoder that hangs: a first stop waits for it to finish the video, as for any encoder;
// a second one gives the video up, ends the encoder and ends the viewer by the signal, with
// no file left.
struct HungEncoder {
    const char* name;
    const char* script;  // what the fake ffmpeg does after writing its process id
    int signal;          // sent twice
};

void PrintTo(const HungEncoder& c, std::ostream* os) {
    *os << c.name;
}

class HungEncoders : public ViewerRecordTest,
                     public ::testing::WithParamInterface<HungEncoder> {};

TEST_P(HungEncoders, AreGivenUpAtASecondSignal) {
    const HungEncoder& c = GetParam();
    ScratchDirectory bin;
    const std::string encoderId = bin.path() + "/ffmpeg.pid";
    const std::string fake = bin.path() + "/ffmpeg";
    std::ofstream(fake) << "#!/bin/sh\necho $$ > " << encoderId << "\n" << c.script << "\n";
    fs::permissions(fake, fs::perms::owner_all);
    const std::string video = dir_.path() + "/run.mp4";
    Lines environment = programEnvironment();
    environment.push_back("PATH=" + bin.path() + ":/usr/bin:/bin");
    app_ = std::make_unique<AppSession>(DREADMOOR_VIEW_PROGRAM, "Dreadmoor viewer",
                                        Lines{"--seed", "7", "--dt", "0.05", "--record", video},
                                        environment);
    std::string encoder;
    ASSERT_TRUE(app().waitForPicture(
        [&](const Image&) {
            std::ifstream(encoderId) >> encoder;
            return !encoder.empty();
        },
        20s));

    ASSERT_EQ(::kill(app().programId(), c.signal), 0);
    EXPECT_FALSE(app().waitForExit(1s)) << "the first signal waits for the video";
    // Two signals that reach a process starved by a loaded machine while both are pending
    // arrive as one: insist until the second is seen.
    auto status = app().waitForExit(0s);
    for (int tries = 0; tries < 15 && !status; ++tries) {
        ASSERT_EQ(::kill(app().programId(), c.signal), 0);
        status = app().waitForExit(2s);
    }
    ASSERT_TRUE(status) << "still running after the second signal";
    EXPECT_FALSE(status->exited);
    EXPECT_EQ(status->signal, c.signal) << status->describe();
    EXPECT_NE(app().programOutput().find("run.mp4: the video was given up"), std::string::npos)
        << app().programOutput();
    EXPECT_EQ(namesIn(dir_.path()), Lines{}) << "no video and no temporary file";
    EXPECT_NE(::kill(std::stoi(encoder), 0), 0) << "the encoder is still running";
}

INSTANTIATE_TEST_SUITE_P(
    Viewer, HungEncoders,
    ::testing::Values(
        // It takes a few frames, then none: the viewer waits to hand it the next one.
        HungEncoder{"TakesNoMoreFrames", "head -c 20000000 > /dev/null; exec sleep 600", SIGTERM},
        // It takes every frame but never ends: the viewer waits for the video's end.
        HungEncoder{"NeverEnds", "cat > /dev/null; exec sleep 600", SIGINT}),
    [](const auto& info) { return info.param.name; });

}  // namespace
