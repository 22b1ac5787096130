/*
 * Tests saveStateFile and loadStateFile against a fresh temporary folder per test. The tests cover
 * three things: a second save replaces the first file whole, failures return a message and leave
 * no stray file, and oversized files are read no further than the header. The reads are counted
 * through /proc/self/io. The header that loadStateFile returns is passed to decodeState, which
 * must give the expected refusal.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "agents/World.h"
#include "run/SimulationRun.h"
#include "state/RunState.h"
#include "state/StateFile.h"
#include "state/StateFormat.h"

namespace {

namespace fs = std::filesystem;

class StateFile : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "state-file-XXXXXX").string();
        // An ASSERT inside SetUp ends the test before its body runs, so no test uses an unset dir.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

// The second save is far shorter than the first, so getting back exactly three bytes shows that no
// tail of the 100000-byte file remains. The count of 1 shows that no temporary file was left
// beside it.
TEST_F(StateFile, SavedBytesLoadBackAndReplaceTheOldFileWhole) {
    const std::string path = (dir / "run.state").string();
    const std::vector<unsigned char> first(100000, 7);
    const std::vector<unsigned char> second = {1, 2, 3};
    ASSERT_EQ(saveStateFile(path, first).text(), "");
    ASSERT_EQ(saveStateFile(path, second).text(), "");
    std::vector<unsigned char> loaded;
    ASSERT_EQ(loadStateFile(path, loaded).text(), "");
    EXPECT_EQ(loaded, second);
    // Nothing but the state itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// These cover a missing parent folder, a folder where the file should go, a missing file, a folder
// opened as a file, and /dev/zero, which never ends. The final count of 1 is the "taken" folder
// alone.
TEST_F(StateFile, FailuresSayWhyAndLeaveNothingBehind) {
    EXPECT_NE(saveStateFile((dir / "missing" / "run.state").string(), {1}).text(), "");
    fs::create_directory(dir / "taken");
    EXPECT_NE(saveStateFile((dir / "taken").string(), {1}).text(), "");  // a folder is in the way
    std::vector<unsigned char> bytes;
    EXPECT_NE(loadStateFile((dir / "nothing.state").string(), bytes).text(), "");
    EXPECT_NE(loadStateFile(dir.string(), bytes).text(), "");
    EXPECT_NE(loadStateFile("/dev/zero", bytes).text(), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// The bytes this process has had from read() and pread() so far.
long long bytesReadSoFar() {
    // The file is read as name/value pairs; rchar counts the bytes from read-family calls,
    // including those served from cache. The result is -1 when the file or that line is absent.
    std::ifstream io("/proc/self/io");
    std::string name;
    long long value = 0;
    while (io >> name >> value) {
        if (name == "rchar:")
            return value;
    }
    return -1;
}

std::vector<unsigned char> aState() {
    RunConfig config;
    config.seed = 3;
    SimulationRun run(config);
    run.step();
    return stateOf(run);
}

// Large files that are not states of their own size: sparse, so that they cost the disk
// nothing, but reading them would cost gigabytes of reads and memory.
TEST_F(StateFile, WhatIsNotAStateOfItsSizeIsReadNoFurtherThanItsHeader) {
    if (bytesReadSoFar() < 0)
        GTEST_SKIP() << "no /proc/self/io to count the reads by";
    const std::vector<unsigned char> state = aState();
    const std::uintmax_t large = std::uintmax_t{3} << 30;
    const struct {
        const char* name;
        std::vector<unsigned char> start;  // written at the file's start
        std::uintmax_t size;
        const char* refusal;  // decodeState's of what was loaded
    } cases[] = {
        {"3 GiB of zeros", {}, large, "not a dreadmoor state file"},
        {"a state's header, then 3 GiB", state, large, "cut short or has bytes to spare"},
        {"another version's header, then 3 GiB",
         [&] {
             std::vector<unsigned char> other = state;
             // Byte 8 holds the version, as the refusal "version 9" confirms.
             other[8] = 9;
             return other;
         }(),
         large, "version 9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / "big.state").string();
        {
            // The stream is closed at the end of its block, before resize_file extends the file.
            // The added part is a hole that reads as zeros.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.start.data()),
                      static_cast<std::streamsize>(c.start.size()));
        }
        fs::resize_file(path, c.size);
        std::vector<unsigned char> bytes;
        const long long before = bytesReadSoFar();
        ASSERT_EQ(loadStateFile(path, bytes).text(), "");
        // The load must succeed while reading under 64 KiB and reserving no more than that. This
        // leaves the refusal to decodeState, which sees only the header.
        EXPECT_LT(bytesReadSoFar() - before, 1 << 16);
        EXPECT_LE(bytes.size(), stateHeaderBytes);
        EXPECT_LE(bytes.capacity(), std::size_t{1} << 16);
        SavedRun run;
        World world;
        const std::string refusal = decodeState(bytes.data(), bytes.size(), run, world).text();
        EXPECT_NE(refusal.find(c.refusal), std::string::npos) << refusal;
        fs::remove(path);
    }
}

}  // namespace
