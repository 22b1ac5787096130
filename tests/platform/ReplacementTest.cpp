#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Files.h"
#include "platform/Replacement.h"

namespace {

class ReplacementTest : public testing::Test {
protected:
    ReplacementTest() {
        dir_ = ::testing::TempDir() + "/replacement-XXXXXX";
        EXPECT_NE(::mkdtemp(&dir_[0]), nullptr);
    }
    ~ReplacementTest() override { std::filesystem::remove_all(dir_); }

    std::string at(const std::string& name) const { return dir_ + "/" + name; }
    static std::string text(const std::string& path) {
        std::string content;
        return readWholeFile(path, content) ? "(none)" : content;
    }
    static void put(const std::string& path, const std::string& content) {
        Replacement file = Replacement::beside(path, ".tmp");
        ASSERT_GE(file.fd(), 0) << file.error();
        ASSERT_FALSE(writeAll(file.fd(), content.data(), content.size()));
        ASSERT_EQ(file.commit().text(), "");
    }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_),
                                                      std::filesystem::directory_iterator()));
    }

    std::string dir_;
};

TEST_F(ReplacementTest, PutsTheWholeFileInPlaceAndLeavesNothingBeside) {
    put(at("out.txt"), "old\n");
    put(at("out.txt"), "new\n");
    EXPECT_EQ(text(at("out.txt")), "new\n");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplacementTest, AbandonedOrDroppedLeavesTheFileAsItWas) {
    put(at("out.txt"), "old\n");
    {
        Replacement file = Replacement::partial(at("out.txt"));
        ASSERT_FALSE(writeAll(file.fd(), "half", 4));
        EXPECT_EQ(text(at("out.txt.partial")), "half");
    }
    Replacement file = Replacement::beside(at("out.txt"), ".tmp");
    ASSERT_FALSE(writeAll(file.fd(), "half", 4));
    file.abandon();
    EXPECT_EQ(file.commit().text(), "nothing to put in place of " + at("out.txt"));
    EXPECT_EQ(text(at("out.txt")), "old\n");
    EXPECT_EQ(entries(), 1u);
}

// A link names the file to write, as it does for a file written in place: the link stays and
// its target gets the new content, beside the target rather than beside the link.
TEST_F(ReplacementTest, ReplacesTheFileALinkLeadsTo) {
    ASSERT_EQ(::mkdir(at("real").c_str(), 0755), 0);
    put(at("real/out.txt"), "old\n");
    ASSERT_EQ(::symlink("real/out.txt", at("link.txt").c_str()), 0);
    put(at("link.txt"), "new\n");
    struct stat info;
    ASSERT_EQ(::lstat(at("link.txt").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(text(at("real/out.txt")), "new\n");
}

TEST_F(ReplacementTest, SaysWhyItCannotBeMade) {
    const Replacement file = Replacement::beside(at("no-such-folder/out.txt"), ".tmp");
    EXPECT_LT(file.fd(), 0);
    EXPECT_EQ(file.error().text(), "cannot write beside " + at("no-such-folder/out.txt") +
                                       ": No such file or directory");
}

// Only a regular file (or none yet) is renamed over: a device, a pipe, a link to either, or a
// link whose file has no name any more (a deleted file through /proc) is refused, left as it
// was, and nothing is left beside it. Python's Run.save and the viewer's saves come here.
TEST_F(ReplacementTest, NeverRenamesOverWhatIsNotARegularFile) {
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/null", at("to-null").c_str()), 0);
    const int deleted = ::open(at("deleted").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(deleted, 0);
    ASSERT_EQ(::unlink(at("deleted").c_str()), 0);
    const std::string throughProc = "/proc/self/fd/" + std::to_string(deleted);
    struct Kind {
        std::string path;
        mode_t type;
    };
    const Kind kinds[] = {{"/dev/null", S_IFCHR},
                          {"/dev/full", S_IFCHR},
                          {at("pipe"), S_IFIFO},
                          {at("to-null"), S_IFLNK},
                          {throughProc, S_IFLNK}};
    for (const Kind& kind : kinds) {
        for (int way = 0; way < 2; ++way) {
            const Replacement file = way == 0 ? Replacement::beside(kind.path, ".state")
                                              : Replacement::partial(kind.path);
            EXPECT_LT(file.fd(), 0) << kind.path << " way " << way;
            EXPECT_NE(file.error().text().find("cannot write"), std::string::npos) << file.error();
            struct stat info;
            ASSERT_EQ(::lstat(kind.path.c_str(), &info), 0) << kind.path;
            EXPECT_EQ(info.st_mode & S_IFMT, kind.type) << kind.path;
        }
    }
    ::close(deleted);
    EXPECT_EQ(entries(), 2u) << "the pipe and the link alone";
}

}  // namespace
