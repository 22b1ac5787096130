// --record's PNG frames without a window: numbered from 1, each the picture given, and a
// folder that cannot be written refused in one line.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/window/harness/PngFile.h"
#include "tests/window/harness/ScratchDirectory.h"
#include "tools/view/FrameRecorder.h"
#include "tools/view/PngFrames.h"

namespace {

Picture gradient(int width, int height, int shift) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                picture.rgb.push_back(static_cast<unsigned char>(x * 7 + y * 3 + c * 50 + shift));
    return picture;
}

TEST(PngFrames, EachFrameIsAPngOfThePictureNumberedFromOne) {
    ScratchDirectory dir;
    std::string problem;
    auto recorder = openFrameRecorder(dir.path(), nullptr, problem);
    ASSERT_TRUE(recorder) << problem;
    const Picture frames[] = {gradient(31, 17, 0), gradient(31, 17, 9), gradient(12, 40, 1)};
    for (const Picture& frame : frames)
        ASSERT_EQ(recorder->add(frame), "");
    ASSERT_EQ(recorder->finish(), "");
    for (int i = 0; i < 3; ++i) {
        const auto image = loadPng(dir.path() + "/" + PngFrames::frameName(i + 1));
        ASSERT_TRUE(image) << i;
        const Picture& frame = frames[i];
        ASSERT_EQ(image->width(), frame.width);
        ASSERT_EQ(image->height(), frame.height);
        for (int y = 0; y < frame.height; ++y)
            for (int x = 0; x < frame.width; ++x) {
                const unsigned char* p =
                    &frame.rgb[static_cast<std::size_t>((y * frame.width + x) * 3)];
                const Rgb seen = image->at(x, y);
                ASSERT_TRUE(seen.r == p[0] && seen.g == p[1] && seen.b == p[2]) << x << "," << y;
            }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              3);
}

TEST(PngFrames, AFolderThatIsGoneIsSaidInOneLine) {
    ScratchDirectory dir;
    const std::string gone = dir.path() + "/gone";
    std::filesystem::create_directory(gone);
    PngFrames frames(gone);
    std::filesystem::remove(gone);
    const std::string problem = frames.add(gradient(4, 4, 0));
    EXPECT_NE(problem.find(gone), std::string::npos) << problem;
    EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
}

TEST(FrameRecorder, ATargetNeitherAFolderNorAVideoIsRefused) {
    ScratchDirectory dir;
    std::string problem;
    EXPECT_FALSE(openFrameRecorder(dir.path() + "/nowhere", nullptr, problem));
    EXPECT_EQ(problem, "--record " + dir.path() +
                           "/nowhere is neither a folder nor a file name "
                           "ending in .mp4");
}

}  // namespace
