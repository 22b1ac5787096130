#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/sim/ExperimentFolder.h"
#include "tests/sim/ToolProcess.h"

// An experiment's folder, or a merge's, may be shared with others who can write to it. What
// they plant there under the names of its files is never written through: a link is replaced
// by the program's own file, and the file it leads to is left as it was.

namespace {

const Args experiment{"--seed", "1", "--runs", "2", "--seconds", "5", "--every", "1"};
const std::string precious = "precious, and not the program's\n";

bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

struct Planted {
    std::string label;
    std::string name;  // in the folder written, a link to the victim
    bool merge;        // written by a merge rather than by the experiment itself
    int exitStatus;
};

void PrintTo(const Planted& planted, std::ostream* os) {
    *os << planted.label;
}

class PlantedLink : public ::testing::TestWithParam<Planted> {};

TEST_P(PlantedLink, IsReplacedNotWrittenThrough) {
    const Planted& planted = GetParam();
    ScratchDir dir;
    writeFile(dir / "victim", precious);
    ASSERT_EQ(::mkdir((dir / "out").c_str(), 0777), 0);
    if (planted.merge) {
        ASSERT_EQ(
            runTool(experiment + Args{"--shard", "0/1", "--out", "shard"}, dir.path()).exitStatus,
            0);
    }
    ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / ("out/" + planted.name)).c_str()), 0);
    const ToolRun run =
        runTool(planted.merge ? Args{"merge", "out", "shard"} : experiment + Args{"--out", "out"},
                dir.path());
    EXPECT_EQ(run.exitStatus, planted.exitStatus) << run.err;
    EXPECT_EQ(readFile(dir / "victim"), precious) << "written through out/" << planted.name;
    EXPECT_FALSE(fileExists(dir / "victim.partial"));
    if (planted.exitStatus == 0) {
        EXPECT_FALSE(isLink(dir / ("out/" + planted.name)));
        for (const std::string& name : filesIn(dir / "out"))
            EXPECT_FALSE(isLink(dir / ("out/" + name))) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, PlantedLink,
    ::testing::Values(
        Planted{"HiddenRowsOfARun", ".series-of-run-0.csv", false, 0},
        Planted{"HiddenRowsOfARunBeingWritten", ".series-of-run-1.csv.partial", false, 0},
        Planted{"RunsTable", "runs.csv", false, 0},
        Planted{"RunsTableBeingWritten", "runs.csv.partial", false, 0},
        Planted{"SeriesTable", "series.csv", false, 0},
        Planted{"TimingsTableBeingWritten", "timings.csv.partial", false, 0},
        Planted{"Summary", "summary.csv", false, 0},
        Planted{"SummaryBeingWritten", "summary.csv.partial", false, 0},
        Planted{"Picture", "outcomes.svg", false, 0},
        Planted{"RecordBeingWritten", "experiment.txt.partial", false, 0},
        // A record that is not this experiment's: the folder is refused, as any other.
        Planted{"Record", "experiment.txt", false, 2},
        Planted{"MergedRunsTable", "runs.csv", true, 0},
        Planted{"MergedSeriesBeingWritten", "series.csv.partial", true, 0},
        Planted{"MergedSummary", "summary.csv", true, 0},
        Planted{"MergedRecordBeingWritten", "experiment.txt.partial", true, 0}),
    [](const ::testing::TestParamInfo<Planted>& info) { return info.param.label; });

// The merge's own case of the same: OUT's table a link to the very shard table it copies.
TEST(PlantedLink, IntoAShardsOwnTableLeavesTheShardWhole) {
    ScratchDir dir;
    ASSERT_EQ(runTool(experiment + Args{"--shard", "0/1", "--out", "shard"}, dir.path()).exitStatus,
              0);
    const std::string before = readFile(dir / "shard/runs.csv");
    ASSERT_EQ(::mkdir((dir / "out").c_str(), 0777), 0);
    ASSERT_EQ(::symlink("../shard/runs.csv", (dir / "out/runs.csv").c_str()), 0);
    const ToolRun merge = runTool(Args{"merge", "out", "shard"}, dir.path());
    EXPECT_EQ(merge.exitStatus, 0) << merge.err;
    EXPECT_EQ(readFile(dir / "shard/runs.csv"), before);
    EXPECT_FALSE(isLink(dir / "out/runs.csv"));
    EXPECT_EQ(readFile(dir / "out/runs.csv"), before);
}

}  // namespace

// The tables that a merge copies, or a resumed experiment goes on from, are taken only as this
// program writes them: whatever else is in them (rows deleted, foreign lines, duplicates,
// other line ends or columns, run numbers written otherwise) refuses the merge or the resume
// with one line naming the file and the line, status 2, and leaves the folders as they were.
namespace {

struct Tampering {
    std::string label;
    std::string table;  // in the shard's folder
    std::function<std::string(const std::vector<std::string>& lines)> edit;
    std::string said;  // a part of the refusal
};

void PrintTo(const Tampering& tampering, std::ostream* os) {
    *os << tampering.label;
}

std::string joined(const std::vector<std::string>& lines, const std::string& end = "\n") {
    std::string text;
    for (const std::string& line : lines)
        text += line + end;
    return text;
}

// The lines with the one at index replaced.
std::vector<std::string> with(std::vector<std::string> lines, std::size_t index,
                              const std::string& line) {
    lines[index] = line;
    return lines;
}

std::string withoutRowsOfRun(const std::vector<std::string>& lines, const std::string& run) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (line.rfind(run + ",", 0) != 0)
            kept.push_back(line);
    }
    return joined(kept);
}

std::string lastRowOfRunDropped(const std::vector<std::string>& lines, const std::string& run) {
    std::vector<std::string> kept = lines;
    for (std::size_t i = kept.size(); i-- > 1;) {
        if (kept[i].rfind(run + ",", 0) == 0) {
            kept.erase(kept.begin() + static_cast<long>(i));
            break;
        }
    }
    return joined(kept);
}

// The row's first field replaced.
std::string runWritten(const std::string& row, const std::string& run) {
    return run + row.substr(row.find(','));
}

class TamperedTable : public ::testing::TestWithParam<Tampering> {};

TEST_P(TamperedTable, RefusesMergeAndResumeNamingTheLine) {
    const Tampering& tampering = GetParam();
    ScratchDir dir;
    const Args shard = experiment + Args{"--shard", "0/1", "--out", "shard"};
    ASSERT_EQ(runTool(shard, dir.path()).exitStatus, 0);
    const std::string path = dir / ("shard/" + tampering.table);
    const std::string tampered = tampering.edit(linesOf(readFile(path)));
    writeFile(path, tampered);
    std::vector<std::string> before;
    for (const std::string& name : filesIn(dir / "shard"))
        before.push_back(name + ":" + readFile(dir / ("shard/" + name)));

    for (const Args& args : {Args{"merge", "merged", "shard"}, shard + Args{"--resume"}}) {
        const ToolRun run = runTool(args, dir.path());
        EXPECT_EQ(run.exitStatus, 2) << args[0] << ": " << run.err;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("dreadmoor-sim", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(tampering.said), std::string::npos) << run.err;
        EXPECT_FALSE(fileExists(dir / "merged")) << "the merge began";
        std::vector<std::string> after;
        for (const std::string& name : filesIn(dir / "shard"))
            after.push_back(name + ":" + readFile(dir / ("shard/" + name)));
        EXPECT_EQ(after, before) << "the folder was changed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TamperedTable,
    ::testing::Values(
        Tampering{"SeriesOfARunDeleted", "series.csv",
                  [](auto& l) { return withoutRowsOfRun(l, "1"); },
                  "shard/series.csv lacks the rows of run 1"},
        // Read only as far as a row can be long: a tail of NULs costs no memory.
        Tampering{"TimingsWithALongLineOfNuls", "timings.csv",
                  [](auto& l) { return joined(l) + std::string(1 << 20, '\0') + "\n"; },
                  "shard/timings.csv line 4 is longer than 65536 bytes"},
        Tampering{"SeriesEmptied", "series.csv", [](auto&) { return std::string(); },
                  "shard/series.csv does not start with the header line"},
        Tampering{"SeriesCutShortOfItsLastRow", "series.csv",
                  [](auto& l) { return lastRowOfRunDropped(l, "0"); },
                  "shard/series.csv does not end run 0"},
        // Run 0's first row (at 0 s) given more risings than the rows after it.
        Tampering{"SeriesRowGoesBack", "series.csv",
                  [](auto& l) {
                      std::vector<std::string> fields = fieldsOf(l[1]);
                      fields[fields.size() - 3] = "999";
                      std::string row;
                      for (const std::string& field : fields)
                          row += (row.empty() ? "" : ",") + field;
                      return joined(with(l, 1, row));
                  },
                  "run 0, column risings: '"},
        Tampering{"GarbageInRuns", "runs.csv", [](auto& l) { return joined(l) + "garbage\n"; },
                  "shard/runs.csv line 4: 'garbage' is not a run"},
        Tampering{"DuplicateRow", "runs.csv", [](auto& l) { return joined(l) + l[2] + "\n"; },
                  "shard/runs.csv line 4: run 1 after run 1"},
        Tampering{"RowsOutOfOrder", "timings.csv",
                  [](auto& l) {
                      return joined({l[0], l[2], l[1]});
                  },
                  "shard/timings.csv line 3: run 0 after run 1"},
        Tampering{"CarriageReturns", "runs.csv",
                  [](auto& l) { return joined(with(l, 1, l[1] + "\r")); },
                  "shard/runs.csv line 2: a carriage return"},
        Tampering{"AllLinesCrlf", "series.csv", [](auto& l) { return joined(l, "\r\n"); },
                  "shard/series.csv does not start with the header line"},
        Tampering{"ExtraColumn", "runs.csv",
                  [](auto& l) { return joined(with(l, 1, l[1] + ",7")); },
                  "shard/runs.csv line 2: "},
        Tampering{"MissingColumn", "series.csv",
                  [](auto& l) { return joined(with(l, 3, l[3].substr(0, l[3].rfind(',')))); },
                  "shard/series.csv line 4: "},
        Tampering{"ChangedHeader", "timings.csv",
                  [](auto& l) { return joined(with(l, 0, "run,machine,wall_s")); },
                  "shard/timings.csv does not start with the header line"},
        Tampering{"RunQuoted", "runs.csv",
                  [](auto& l) { return joined(with(l, 1, runWritten(l[1], "\"0\""))); },
                  "shard/runs.csv line 2: '\"0\"' is not a run"},
        Tampering{"RunWithLeadingZeros", "runs.csv",
                  [](auto& l) { return joined(with(l, 1, runWritten(l[1], "00"))); },
                  "shard/runs.csv line 2: '00' is not a run"},
        Tampering{"RunWithASign", "series.csv",
                  [](auto& l) { return joined(with(l, 1, runWritten(l[1], "+0"))); },
                  "shard/series.csv line 2: '+0' is not a run"},
        Tampering{"RunAfterASpace", "timings.csv",
                  [](auto& l) { return joined(with(l, 1, runWritten(l[1], " 0"))); },
                  "shard/timings.csv line 2: ' 0' is not a run"},
        Tampering{"RunBeyondTheExperiment", "timings.csv",
                  [](auto& l) { return joined(l) + "2,host,1.000\n"; },
                  "shard/timings.csv line 4: '2' is not a run"},
        Tampering{"ForeignSeed", "runs.csv",
                  [](auto& l) {
                      std::string row = l[1];
                      row.replace(row.find(",1,"), 3, ",9,");
                      return joined(with(l, 1, row));
                  },
                  "shard/runs.csv line 2: the run, seed and setting are not those of run 0"},
        Tampering{"ForeignWinner", "runs.csv",
                  [](auto& l) {
                      std::string row = l[1];
                      for (const char* side : {"zombies", "humans", "nobody", "undecided"}) {
                          const auto at = row.find(side);
                          if (at != std::string::npos)
                              return joined(
                                  with(l, 1, row.replace(at, std::string(side).size(), "garbage")));
                      }
                      return joined(l);
                  },
                  "shard/runs.csv line 2: 'garbage' is not a winner"},
        Tampering{"TimingOfARunDeleted", "timings.csv",
                  [](auto& l) { return withoutRowsOfRun(l, "0"); },
                  "shard/timings.csv lacks the row of run 0"}),
    [](const ::testing::TestParamInfo<Tampering>& info) { return info.param.label; });

// Tables that are not files of their own are not read at all: a FIFO would block the read,
// and a link could lead to any file on the machine.
TEST(TamperedTable, NotAFileOfItsOwnIsRefused) {
    ScratchDir dir;
    const Args shard = experiment + Args{"--shard", "0/1", "--out", "shard"};
    ASSERT_EQ(runTool(shard, dir.path()).exitStatus, 0);
    ASSERT_EQ(::rename((dir / "shard/runs.csv").c_str(), (dir / "runs-elsewhere.csv").c_str()), 0);
    ASSERT_EQ(::symlink("../runs-elsewhere.csv", (dir / "shard/runs.csv").c_str()), 0);
    ToolRun run = runTool(Args{"merge", "merged", "shard"}, dir.path());
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_NE(run.err.find("shard/runs.csv is a symbolic link"), std::string::npos) << run.err;
    ASSERT_EQ(::unlink((dir / "shard/runs.csv").c_str()), 0);
    ASSERT_EQ(::mkfifo((dir / "shard/runs.csv").c_str(), 0644), 0);
    run = runTool(Args{"merge", "merged", "shard"}, dir.path());
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_NE(run.err.find("shard/runs.csv is not a regular file"), std::string::npos) << run.err;
    EXPECT_FALSE(fileExists(dir / "merged"));
}

// Tables well formed but false: every column of a finished run's runs.csv row changed alone,
// and its events changed, is refused with one line naming the file, the run and the column,
// by merge (a shard's runs.csv) and by --resume (runs.csv.partial, as a kill leaves it).
const Args eventful{"--seed", "1", "--runs", "2", "--seconds", "30", "--every", "5"};

// The field changed to another that reads as the same kind of value: a word for another, the
// last digit moved on, an empty field given a measure.
std::string changedField(const std::string& field) {
    if (field == "undecided" || field == "zombies" || field == "nobody")
        return "humans";
    if (field == "humans")
        return "zombies";
    if (field == "seconds")
        return "agent-limit";
    if (field.empty())
        return "1.000000";
    std::string changed = field;
    const std::size_t last = changed.find_last_of("0123456789");
    changed[last] = changed[last] == '9' ? '8' : static_cast<char>(changed[last] + 1);
    return changed;
}

// The folder's tables with one field of run 0's runs.csv row changed, and the refusal.
struct Tampered {
    ToolRun merge;
    ToolRun resume;
};

// From copies of the finished folders in made: a shard, and an experiment whose runs.csv is
// left as a kill leaves it.
Tampered tamperedRunsField(const ScratchDir& made, const ScratchDir& dir, std::size_t column) {
    const Args killed = eventful + Args{"--out", "killed"};
    for (const char* folder : {"shard", "killed"})
        std::filesystem::copy(made / folder, dir / folder);
    ::rename((dir / "killed/runs.csv").c_str(), (dir / "killed/runs.csv.partial").c_str());
    for (const std::string& path : {dir / "shard/runs.csv", dir / "killed/runs.csv.partial"}) {
        std::vector<std::string> lines = linesOf(readFile(path));
        std::vector<std::string> fields = fieldsOf(lines[1]);
        fields[column] = changedField(fields[column]);
        std::string row;
        for (const std::string& field : fields)
            row += (row.empty() ? "" : ",") + field;
        writeFile(path, joined(with(lines, 1, row)));
    }
    return {runTool(Args{"merge", "merged", "shard"}, dir.path()),
            runTool(killed + Args{"--resume"}, dir.path())};
}

TEST(TamperedTable, EveryColumnOfAFinishedRunIsHeldToTheOtherTables) {
    ScratchDir made;
    ASSERT_EQ(runTool(eventful + Args{"--shard", "0/1", "--out", "shard"}, made.path()).exitStatus,
              0);
    ASSERT_EQ(runTool(eventful + Args{"--out", "killed"}, made.path()).exitStatus, 0);
    const std::vector<std::string> header = fieldsOf(linesOf(readFile(made / "killed/runs.csv"))[0]);
    const std::size_t firstColumn = 7;  // after run, seed, dt, humans, zombies, width, height
    ASSERT_EQ(header[firstColumn], "winner");
    for (std::size_t column = firstColumn; column < header.size(); ++column) {
        ScratchDir dir;
        const Tampered tampered = tamperedRunsField(made, dir, column);
        for (const ToolRun& run : {tampered.merge, tampered.resume}) {
            EXPECT_EQ(run.exitStatus, 2) << header[column] << ": " << run.err;
            EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
            EXPECT_NE(run.err.find("runs.csv"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find("run 0"), std::string::npos) << run.err;
            EXPECT_NE(run.err.find(header[column]), std::string::npos) << run.err;
        }
        EXPECT_FALSE(fileExists(dir / "merged")) << header[column];
    }
}

struct EventTampering {
    std::string label;
    std::function<std::string(const std::vector<std::string>& lines)> edit;
    std::string said;
};

void PrintTo(const EventTampering& tampering, std::ostream* os) {
    *os << tampering.label;
}

// The first row of run 0 that records an event of that kind.
std::size_t firstEvent(const std::vector<std::string>& lines, const std::string& kind) {
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].rfind("0,", 0) == 0 && lines[i].find("," + kind + ",") != std::string::npos)
            return i;
    }
    return 0;
}

class TamperedEvents : public ::testing::TestWithParam<EventTampering> {};

TEST_P(TamperedEvents, AreRefusedByMergeAndResume) {
    ScratchDir dir;
    const Args shard = eventful + Args{"--shard", "0/1", "--out", "shard"};
    ASSERT_EQ(runTool(shard, dir.path()).exitStatus, 0);
    const std::vector<std::string> lines = linesOf(readFile(dir / "shard/events.csv"));
    ASSERT_NE(firstEvent(lines, "infection"), 0u) << "run 0 has no infection to change";
    writeFile(dir / "shard/events.csv", GetParam().edit(lines));
    for (const Args& args : {Args{"merge", "merged", "shard"}, shard + Args{"--resume"}}) {
        const ToolRun run = runTool(args, dir.path());
        EXPECT_EQ(run.exitStatus, 2) << args[0] << ": " << run.err;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(GetParam().said), std::string::npos) << run.err;
    }
    EXPECT_FALSE(fileExists(dir / "merged"));
}

// The row with its field of that column (after the key of 7 columns) replaced.
std::string withEventField(const std::string& row, std::size_t column, const std::string& to) {
    std::vector<std::string> fields = fieldsOf(row);
    fields[7 + column] = to;
    std::string made;
    for (const std::string& field : fields)
        made += (made.empty() ? "" : ",") + field;
    return made;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TamperedEvents,
    ::testing::Values(
        EventTampering{"UnknownKind",
                       [](auto& l) {
                           const std::size_t at = firstEvent(l, "infection");
                           return joined(with(l, at, withEventField(l[at], 2, "teleport")));
                       },
                       "run 0, column event: 'teleport' is not an event"},
        EventTampering{"KindChanged",
                       [](auto& l) {
                           const std::size_t at = firstEvent(l, "infection");
                           return joined(with(l, at, withEventField(l[at], 2, "birth")));
                       },
                       "birth events for run 0, where"},
        EventTampering{"RowDeleted",
                       [](auto& l) {
                           std::vector<std::string> kept = l;
                           kept.erase(kept.begin() +
                                      static_cast<long>(firstEvent(l, "infection")));
                           return joined(kept);
                       },
                       "infection events for run 0, where"},
        EventTampering{"TimeChanged",
                       [](auto& l) {
                           const std::size_t at = firstEvent(l, "infection");
                           return joined(with(l, at, withEventField(l[at], 1, "0.000001")));
                       },
                       "run 0, column time_s"},
        EventTampering{"StepsOutOfOrder",
                       [](auto& l) {
                           const std::size_t at = firstEvent(l, "infection");
                           const std::size_t later = firstEvent(l, "rising");
                           std::vector<std::string> moved = l;
                           std::swap(moved[at], moved[later]);
                           return joined(moved);
                       },
                       "run 0, column step"},
        // A starting human (the first 20 agents are the zombies) as the first infector.
        EventTampering{"InfectorAHuman",
                       [](auto& l) {
                           const std::size_t at = firstEvent(l, "infection");
                           return joined(with(l, at, withEventField(l[at], 4, "30")));
                       },
                       "is not what its events"}),
    [](const ::testing::TestParamInfo<EventTampering>& info) { return info.param.label; });

}  // namespace

// A merge or a resume that fails (here: the disk fills up, at every point from the record on)
// leaves the folder's files as they were: the good merge, or the tables of the interrupted
// experiment with every finished run, byte for byte.
namespace {

// A folder on a tmpfs, which fills up as a disk does.
class FullFolder : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "mounting a tmpfs needs root";
        if (::mount("tmpfs", disk_.path().c_str(), "tmpfs", 0, "size=1m,mode=0755") != 0)
            GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
        mounted_ = true;
    }
    void TearDown() override {
        if (mounted_)
            ::umount2(disk_.path().c_str(), MNT_DETACH);
    }
    std::string operator/(const std::string& name) const { return disk_ / name; }
    const std::string& path() const { return disk_.path(); }

    // Fills the disk but for pages of 4 KiB.
    void fillBut(int pages) {
        const int fd = ::open((disk_ / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        const off_t size = ::lseek(fd, 0, SEEK_END);
        ASSERT_EQ(::ftruncate(fd, std::max<off_t>(0, size - off_t{4096} * pages)), 0);
        ::close(fd);
    }

    // Every file of the folder with its size and a hash of its bytes.
    std::vector<std::string> contentOf(const std::string& folder) const {
        std::vector<std::string> files;
        for (const std::string& name : filesIn(disk_ / folder)) {
            const std::string bytes = readFile(disk_ / (folder + "/" + name));
            files.push_back(name + ": " + std::to_string(bytes.size()) + " bytes, hash " +
                            std::to_string(std::hash<std::string>()(bytes)));
        }
        return files;
    }

private:
    ScratchDir disk_;
    bool mounted_ = false;
};

const Args larger{"--seed", "1", "--runs", "4", "--seconds", "30", "--every", "0.1"};
const char* const tables[] = {"runs.csv", "series.csv", "timings.csv"};

TEST_P(FullFolder, FailedMergeLeavesTheGoodMergeThere) {
    const ToolRun shard = runTool(larger + Args{"--shard", "0/1", "--out", "shard"}, path());
    ASSERT_EQ(shard.exitStatus, 0) << shard.err;
    ASSERT_EQ(runTool(Args{"merge", "merged", "shard"}, path()).exitStatus, 0);
    const std::vector<std::string> before = contentOf("merged");
    fillBut(GetParam());
    const ToolRun merge = runTool(Args{"merge", "merged", "shard"}, path());
    if (merge.exitStatus != 0) {
        EXPECT_EQ(merge.exitStatus, 1) << merge.err;
        EXPECT_EQ(contentOf("merged"), before) << merge.err;
    }
}

TEST_P(FullFolder, FailedResumeKeepsTheFinishedRuns) {
    const Args command = larger + Args{"--out", "exp"};
    ASSERT_EQ(runTool(command, path()).exitStatus, 0);
    // As a kill -9 leaves it: tables as NAME.partial, the last run missing.
    for (const char* table : tables) {
        std::string kept;
        for (const std::string& line : linesOf(readFile(*this / ("exp/" + std::string(table)))))
            kept += line.rfind("3,", 0) == 0 ? "" : line + "\n";
        writeFile(*this / ("exp/" + std::string(table) + ".partial"), kept);
        ASSERT_EQ(::unlink((*this / ("exp/" + std::string(table))).c_str()), 0);
    }
    for (const char* picture :
         {"summary.csv", "outcomes.png", "outcomes.svg", "populations.png", "populations.svg",
          "generations.png", "generations.svg", "epidemics.png", "epidemics.svg"})
        ::unlink((*this / ("exp/" + std::string(picture))).c_str());
    const std::vector<std::string> before = contentOf("exp");
    std::string finished[3];
    for (int i = 0; i < 3; ++i)
        finished[i] = readFile(*this / ("exp/" + std::string(tables[i]) + ".partial"));
    fillBut(GetParam());
    const ToolRun resumed = runTool(command + Args{"--resume"}, path());
    if (resumed.exitStatus == 0)
        return;
    EXPECT_EQ(resumed.exitStatus, 1) << resumed.err;
    if (!fileExists(*this / "exp/runs.csv")) {
        EXPECT_EQ(contentOf("exp"), before) << resumed.err;
        return;
    }
    // The new tables were whole, and what failed came after them: they hold every run the
    // folder had, as it had them.
    for (int i = 0; i < 3; ++i) {
        const std::string now = readFile(*this / ("exp/" + std::string(tables[i])));
        EXPECT_EQ(now.compare(0, finished[i].size(), finished[i]), 0) << tables[i];
    }
}

INSTANTIATE_TEST_SUITE_P(PagesLeft, FullFolder, ::testing::Values(0, 1, 2, 3, 4, 6, 8, 12));

}  // namespace

// A FIFO where the program reads a file of its own would block the read for ever: each is
// refused with one line and status 2 before anything is opened for writing.
namespace {

struct Fifo {
    std::string label;
    std::string name;  // made a FIFO in the folder
    Args args;
    std::string said;
};

void PrintTo(const Fifo& fifo, std::ostream* os) {
    *os << fifo.label;
}

class FifoInstead : public ::testing::TestWithParam<Fifo> {};

TEST_P(FifoInstead, IsRefusedWithoutBlocking) {
    const Fifo& fifo = GetParam();
    ScratchDir dir;
    const Args shard = experiment + Args{"--shard", "0/1", "--out", "shard"};
    ASSERT_EQ(runTool(shard, dir.path()).exitStatus, 0);
    const std::string path = dir / fifo.name;
    ::unlink(path.c_str());
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    const ToolRun run = runTool(fifo.args, dir.path());
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(fifo.said), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Files, FifoInstead,
    ::testing::Values(Fifo{"StateFile", "run.state",
                           Args{"--seed", "1", "--resume", "run.state", "--csv", "b.csv"},
                           "is not a file"},
                      Fifo{"RecordOfAShard", "shard/experiment.txt",
                           Args{"merge", "merged", "shard"}, "holds no experiment"},
                      Fifo{"RecordOfAFolderResumed", "shard/experiment.txt",
                           Args{"--out", "shard", "--resume"}, "shard"},
                      Fifo{"RunsTableMerged", "shard/runs.csv", Args{"merge", "merged", "shard"},
                           "shard/runs.csv is not a regular file"},
                      Fifo{"SeriesTableResumed", "shard/series.csv",
                           experiment + Args{"--shard", "0/1", "--out", "shard", "--resume"},
                           "shard/series.csv is not a regular file"}),
    [](const ::testing::TestParamInfo<Fifo>& info) { return info.param.label; });

}  // namespace

// Whatever the machine is called, timings.csv keeps its columns and the merge takes it: a
// name with a comma or a quote is a quoted CSV field, a line break in it becomes '?'.
namespace {

// The tool run in a UTS namespace of its own, under that host name; false when this process
// may not make one (not root).
bool runUnderHostName(const std::string& host, const Args& args, const std::string& workDir) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWUTS) != 0 || ::sethostname(host.data(), host.size()) != 0)
            ::_exit(125);
        if (::chdir(workDir.c_str()) != 0)
            ::_exit(126);
        std::vector<std::string> argv{DREADMOOR_SIM};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> pointers;
        for (std::string& arg : argv)
            pointers.push_back(&arg[0]);
        pointers.push_back(nullptr);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, 1);
        ::dup2(quiet, 2);
        ::execv(DREADMOOR_SIM, pointers.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Host {
    std::string name;
    std::string field;  // as timings.csv writes it
};

TEST(HostName, IsACsvFieldThatTheMergeTakes) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "naming the host needs root";
    for (const Host& host : {Host{"node,7", "\"node,7\""}, Host{"say \"hi\"", "\"say \"\"hi\"\"\""},
                             Host{"two\nlines", "two?lines"}, Host{"plain-7", "plain-7"}}) {
        ScratchDir dir;
        ASSERT_TRUE(runUnderHostName(
            host.name, experiment + Args{"--shard", "0/1", "--out", "shard"}, dir.path()))
            << "cannot run under the host name " << host.field;
        const std::vector<std::string> rows = linesOf(readFile(dir / "shard/timings.csv"));
        ASSERT_EQ(rows.size(), 3u) << host.field;
        EXPECT_EQ(rows[1].rfind("0," + host.field + ",", 0), 0u) << rows[1];
        const ToolRun merge = runTool(Args{"merge", "merged", "shard"}, dir.path());
        EXPECT_EQ(merge.exitStatus, 0) << merge.err;
        EXPECT_EQ(readFile(dir / "merged/timings.csv"), readFile(dir / "shard/timings.csv"));
    }
}

// A merge into something that is not a folder is bad input, refused before anything else.
TEST(MergeInto, ARegularFileIsRefused) {
    ScratchDir dir;
    ASSERT_EQ(runTool(experiment + Args{"--shard", "0/1", "--out", "shard"}, dir.path()).exitStatus,
              0);
    writeFile(dir / "merged", precious);
    const ToolRun merge = runTool(Args{"merge", "merged", "shard"}, dir.path());
    EXPECT_EQ(merge.exitStatus, 2) << merge.err;
    EXPECT_EQ(merge.err,
              "dreadmoor-sim merge: merged is there and is not a folder: merge into a "
              "folder\n");
    EXPECT_EQ(readFile(dir / "merged"), precious);
}

}  // namespace

// A kill, a power loss or a full disk can leave half a row at the end of a table being
// written: --resume passes over it, runs what it lacks, and ends with the files of an
// experiment never stopped.
namespace {

struct CutTable {
    std::string label;
    std::string cut;      // the table whose last row is cut in half
    bool runsHasLastRun;  // which tables still hold the last run's rows
    bool seriesHasLastRun;
    bool timingsHasLastRun;
};

void PrintTo(const CutTable& cut, std::ostream* os) {
    *os << cut.label;
}

class HalfRow : public ::testing::TestWithParam<CutTable> {};

TEST_P(HalfRow, AtTheEndOfATableIsPassedOverByResume) {
    const CutTable& cut = GetParam();
    ScratchDir dir;
    const Args command{"--seed", "1", "--runs", "4", "--seconds", "5", "--every", "1"};
    ASSERT_EQ(runTool(command + Args{"--out", "whole"}, dir.path()).exitStatus, 0);
    ASSERT_EQ(runTool(command + Args{"--out", "exp"}, dir.path()).exitStatus, 0);
    // A run's events, line list, contacts and R(t) are written right after its series rows.
    const bool has[] = {cut.runsHasLastRun,   cut.seriesHasLastRun, cut.timingsHasLastRun,
                        cut.seriesHasLastRun, cut.seriesHasLastRun, cut.seriesHasLastRun,
                        cut.seriesHasLastRun};
    const char* const names[] = {"runs.csv",   "series.csv",   "timings.csv",
                                 "events.csv", "linelist.csv", "linelist-contacts.csv",
                                 "rt.csv"};
    for (int i = 0; i < 7; ++i) {
        const std::string path = dir / ("exp/" + std::string(names[i]));
        std::string kept;
        for (const std::string& line : linesOf(readFile(path))) {
            if (has[i] || line.rfind("3,", 0) != 0)
                kept += line + "\n";
        }
        if (names[i] == cut.cut) {
            const std::size_t lastLine = kept.rfind('\n', kept.size() - 2) + 1;
            kept.resize(lastLine + (kept.size() - 1 - lastLine) / 2);
        }
        writeFile(path + ".partial", kept);
        ASSERT_EQ(::unlink(path.c_str()), 0);
    }
    for (const std::string& name : filesIn(dir / "exp")) {
        if (name.find(".csv.partial") == std::string::npos && name != "experiment.txt")
            ::unlink((dir / ("exp/" + name)).c_str());
    }
    const ToolRun resumed = runTool(command + Args{"--out", "exp", "--resume"}, dir.path());
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    expectSameExperiment(dir / "exp", dir / "whole", 4);
}

INSTANTIATE_TEST_SUITE_P(
    Kills, HalfRow,
    ::testing::Values(CutTable{"RunsRowOfTheLastRun", "runs.csv", true, true, true},
                      CutTable{"SeriesRowOfTheLastRun", "series.csv", false, true, false},
                      CutTable{"TimingsRowOfTheLastRun", "timings.csv", false, true, true},
                      CutTable{"LineListRowOfTheLastRun", "linelist.csv", false, true, false}),
    [](const ::testing::TestParamInfo<CutTable>& info) { return info.param.label; });

}  // namespace

// A single run's output beside an experiment is never one of the experiment's own files, nor
// its folder: refused with one line and status 2 before anything is written.
namespace {

const Args oneRun{"--seed", "1", "--seconds", "5", "--every", "1"};

struct OwnName {
    std::string label;
    Args outputs;
    std::string said;
};

void PrintTo(const OwnName& own, std::ostream* os) {
    *os << own.label;
}

class ExperimentsOwnName : public ::testing::TestWithParam<OwnName> {};

TEST_P(ExperimentsOwnName, IsRefusedAsAnOutput) {
    const OwnName& own = GetParam();
    ScratchDir dir;
    ASSERT_EQ(runTool(oneRun + Args{"--out", "d"}, dir.path()).exitStatus, 0);
    std::vector<std::string> before;
    for (const std::string& name : filesIn(dir / "d"))
        before.push_back(name + ":" +
                         std::to_string(std::hash<std::string>()(readFile(dir / ("d/" + name)))));
    const ToolRun run = runTool(oneRun + own.outputs + Args{"--out", "d"}, dir.path());
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find(own.said), std::string::npos) << run.err;
    std::vector<std::string> after;
    for (const std::string& name : filesIn(dir / "d"))
        after.push_back(name + ":" +
                        std::to_string(std::hash<std::string>()(readFile(dir / ("d/" + name)))));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(fileExists(dir / "x"));
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, ExperimentsOwnName,
    ::testing::Values(
        OwnName{"StateOverTheRecord", Args{"--save-state", "d/experiment.txt"},
                "--save-state d/experiment.txt is one of the files of the experiment in --out d"},
        OwnName{"CsvOverTheRunsTable", Args{"--csv", "d/runs.csv"},
                "--csv d/runs.csv is one of the files"},
        OwnName{"CsvOverWhatAKillLeaves", Args{"--csv", "d/series.csv.partial"},
                "--csv d/series.csv.partial is one of the files"},
        OwnName{"PlotOverThePicture", Args{"--plot", "d/outcomes.png"},
                "--plot d/outcomes.png is one of the files"},
        OwnName{"PlotSpelledAnotherWay", Args{"--plot", "./d/../d/populations.svg"},
                "is one of the files"},
        OwnName{"CsvOverHiddenRows", Args{"--csv", "d/.series-of-run-{seed}.csv"},
                "is one of the files"},
        OwnName{"EventsOverTheEventsTable", Args{"--events", "d/events.csv"},
                "--events d/events.csv is one of the files"},
        OwnName{"EpiPlotOverTheGenerationsPicture", Args{"--epi-plot", "d/generations.svg"},
                "--epi-plot d/generations.svg is one of the files"},
        OwnName{"CsvOverTheIndices", Args{"--csv", "d/sensitivity.csv"},
                "--csv d/sensitivity.csv is one of the files"},
        OwnName{"CsvThatIsTheFolder", Args{"--csv", "d"}, "--csv d is the folder of --out d"}),
    [](const ::testing::TestParamInfo<OwnName>& info) { return info.param.label; });

TEST(ExperimentsOwnName, ACsvNamedAsTheFolderToBeMadeIsRefused) {
    ScratchDir dir;
    const ToolRun run = runTool(oneRun + Args{"--csv", "x", "--out", "x"}, dir.path());
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_EQ(run.err, "dreadmoor-sim: --csv x is the folder of --out x\n");
    EXPECT_FALSE(fileExists(dir / "x"));
}

}  // namespace
