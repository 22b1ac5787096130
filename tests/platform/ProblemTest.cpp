#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>

#include "platform/Files.h"
#include "platform/Problem.h"

namespace {

// Only a reason makes a failure: a function that returns "" on success, as the reasons built
// up piece by piece do, must read as fine.
TEST(Problem, FailsOnlyWithAReason) {
    struct Case {
        Problem problem;
        bool failed;
        std::string text;
        int error;
    };
    const Case cases[] = {
        {Problem(), false, "", 0},
        {Problem(""), false, "", 0},
        {Problem(std::string()), false, "", 0},
        {Problem("cannot write out.csv"), true, "cannot write out.csv", 0},
        {Problem(std::string("is not a regular file")), true, "is not a regular file", 0},
        {Problem("No space left on device", ENOSPC), true, "No space left on device", ENOSPC}};
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<bool>(c.problem), c.failed) << c.text;
        EXPECT_EQ(c.problem.text(), c.text);
        EXPECT_EQ(c.problem.error(), c.error) << c.text;
        std::ostringstream said;
        said << c.problem;
        EXPECT_EQ(said.str(), c.text);
    }
}

// The system's failures carry its error number beside the words, for callers that answer one
// in their own way (a full disk, a reader gone).
TEST(Problem, CarriesTheSystemsErrorNumber) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const Problem written = writeAll(full, "x", 1);
    ::close(full);
    EXPECT_TRUE(written);
    EXPECT_EQ(written.error(), ENOSPC);
    EXPECT_EQ(written.text(), std::strerror(ENOSPC));

    std::string resolved;
    const Problem missing = resolvedPath(::testing::TempDir() + "/no-such-file", resolved);
    EXPECT_EQ(missing.error(), ENOENT);
    EXPECT_EQ(missing.text(), std::strerror(ENOENT));
    EXPECT_FALSE(resolvedPath(::testing::TempDir(), resolved));

    std::string text;
    const Problem device = readRegularFile("/dev/null", 10, text);
    EXPECT_EQ(device.text(), "is not a regular file");
    EXPECT_EQ(device.error(), 0);
}

}  // namespace
