#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "state/StateFile.h"

namespace {

namespace fs = std::filesystem;

class StateFile : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "state-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

TEST_F(StateFile, SavedBytesLoadBackAndReplaceTheOldFileWhole) {
    const std::string path = (dir / "run.state").string();
    const std::vector<unsigned char> first(100000, 7);
    const std::vector<unsigned char> second = {1, 2, 3};
    ASSERT_EQ(saveStateFile(path, first), "");
    ASSERT_EQ(saveStateFile(path, second), "");
    std::vector<unsigned char> loaded;
    ASSERT_EQ(loadStateFile(path, loaded), "");
    EXPECT_EQ(loaded, second);
    // Nothing but the state itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(StateFile, FailuresSayWhyAndLeaveNothingBehind) {
    EXPECT_NE(saveStateFile((dir / "missing" / "run.state").string(), {1}), "");
    fs::create_directory(dir / "taken");
    EXPECT_NE(saveStateFile((dir / "taken").string(), {1}), "");  // a folder is in the way
    std::vector<unsigned char> bytes;
    EXPECT_NE(loadStateFile((dir / "nothing.state").string(), bytes), "");
    EXPECT_NE(loadStateFile(dir.string(), bytes), "");
    EXPECT_NE(loadStateFile("/dev/zero", bytes), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
