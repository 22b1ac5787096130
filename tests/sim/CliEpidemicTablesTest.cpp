#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/sim/ExperimentFolder.h"
#include "tests/sim/ToolProcess.h"

// An experiment's linelist.csv, linelist-contacts.csv and rt.csv: every run's --linelist and
// --rt in long format, checked by --resume and merge against the runs' events, and made again
// from events.csv for a folder that lacks them.
namespace {

const Args eventful{"--seed", "1", "--runs", "2", "--seconds", "30", "--every", "5"};
const std::size_t keyColumns = 7;  // run, seed, dt, humans, zombies, width, height
const char* const madeFromEvents[] = {"linelist.csv", "linelist-contacts.csv", "rt.csv"};

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::string fieldsFrom(const std::string& row, std::size_t from) {
    const std::vector<std::string> fields = fieldsOf(row);
    std::string text;
    for (std::size_t i = from; i < fields.size(); ++i)
        text += (i == from ? "" : ",") + fields[i];
    return text;
}

// The rows of run 0 without their key, under the per-run table's header.
std::string runZeroOf(const std::string& table) {
    const std::vector<std::string> lines = linesOf(table);
    std::string rows = fieldsFrom(lines.at(0), keyColumns) + "\n";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].rfind("0,", 0) == 0)
            rows += fieldsFrom(lines[i], keyColumns) + "\n";
    }
    return rows;
}

// A run's rows are what --linelist and --rt write for the same run alone, led by its key.
TEST(EpidemicTables, HoldEachRunsLineListContactsAndRtLedByItsKey) {
    ScratchDir dir;
    ASSERT_EQ(runTool(eventful + Args{"--out", "exp"}, dir.path()).exitStatus, 0);
    const ToolRun single = runTool({"--seed", "1", "--seconds", "30", "--every", "5", "--linelist",
                                    "ll.csv", "--rt", "rt.csv", "--quiet"},
                                   dir.path());
    ASSERT_EQ(single.exitStatus, 0) << single.err;
    const struct {
        const char* table;
        const char* alone;
    } pairs[] = {{"exp/linelist.csv", "ll.csv"},
                 {"exp/linelist-contacts.csv", "ll-contacts.csv"},
                 {"exp/rt.csv", "rt.csv"}};
    for (const auto& pair : pairs) {
        EXPECT_EQ(runZeroOf(readFile(dir / pair.table)), readFile(dir / pair.alone)) << pair.table;
        EXPECT_GT(linesOf(readFile(dir / pair.alone)).size(), 1u) << "run 0 has rows";
    }
    const std::vector<std::string> cases = linesOf(readFile(dir / "exp/linelist.csv"));
    EXPECT_EQ(cases.back().rfind("1,", 0), 0u) << "run 1's rows after run 0's";
}

// A folder written before these tables (or that lost them) gets them from its events.csv:
// --resume of an interrupted one and a merge of shards end with the bytes of one whole run.
TEST(EpidemicTables, AreMadeFromEventsForAFolderWithoutThem) {
    ScratchDir dir;
    ASSERT_EQ(runTool(eventful + Args{"--out", "whole"}, dir.path()).exitStatus, 0);
    ASSERT_EQ(runTool(eventful + Args{"--out", "old"}, dir.path()).exitStatus, 0);
    for (int k = 0; k < 2; ++k) {
        const std::string shard = "shard-" + std::to_string(k);
        ASSERT_EQ(runTool(eventful + Args{"--shard", std::to_string(k) + "/2", "--out", shard},
                          dir.path())
                      .exitStatus,
                  0);
        for (const char* table : madeFromEvents)
            ASSERT_EQ(::unlink((dir / (shard + "/" + table)).c_str()), 0);
    }
    // Interrupted after run 0: run 1 left out of every table.
    for (const std::string& name : filesIn(dir / "old")) {
        const std::string path = dir / ("old/" + name);
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".csv") != 0)
            continue;
        std::vector<std::string> kept;
        for (const std::string& line : linesOf(readFile(path))) {
            if (line.rfind("1,", 0) != 0)
                kept.push_back(line);
        }
        writeFile(path, joined(kept));
    }
    for (const char* table : madeFromEvents)
        ASSERT_EQ(::unlink((dir / ("old/" + std::string(table))).c_str()), 0);
    ASSERT_EQ(::unlink((dir / "old/summary.csv").c_str()), 0);
    const ToolRun resumed = runTool(eventful + Args{"--out", "old", "--resume"}, dir.path());
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    expectSameExperiment(dir / "old", dir / "whole", 2);
    const ToolRun merged = runTool({"merge", "merged", "shard-0", "shard-1"}, dir.path());
    ASSERT_EQ(merged.exitStatus, 0) << merged.err;
    expectSameExperiment(dir / "merged", dir / "whole", 2);
}

// The field changed to another: the last character moved on, an empty field given one.
std::string changed(const std::string& field) {
    if (field.empty())
        return "1";
    std::string other = field;
    char& last = other.back();
    last = last == '9' ? '0' : last == '.' ? '5' : static_cast<char>(last + 1);
    return other;
}

struct Refusals {
    ToolRun merge;
    ToolRun resume;
};

// The folder made, with one of its tables rewritten, given to merge and to --resume.
Refusals refusalsOf(const ScratchDir& made, const ScratchDir& dir, const std::string& table,
                    const std::vector<std::string>& lines) {
    std::filesystem::copy(made / "exp", dir / "exp");
    writeFile(dir / ("exp/" + table), joined(lines));
    return {runTool({"merge", "merged", "exp"}, dir.path()),
            runTool(eventful + Args{"--out", "exp", "--resume"}, dir.path())};
}

void expectRefused(const Refusals& refusals, const ScratchDir& dir, const std::string& what,
                   const std::vector<std::string>& said) {
    for (const ToolRun& run : {refusals.merge, refusals.resume}) {
        EXPECT_EQ(run.exitStatus, 2) << what << ": " << run.err;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << what << ": " << run.err;
        for (const std::string& words : said)
            EXPECT_NE(run.err.find(words), std::string::npos) << what << ": " << run.err;
    }
    EXPECT_FALSE(fileExists(dir / "merged")) << what;
}

// Every column of a finished run's row is held to what its events give, and a run whose rows
// are cut short is named: each refused in one line naming the file, the run and the column.
TEST(TamperedEpidemicTable, EveryColumnAndEveryRowIsHeldToTheRunsEvents) {
    ScratchDir made;
    ASSERT_EQ(runTool(eventful + Args{"--out", "exp"}, made.path()).exitStatus, 0);
    for (const std::string table : madeFromEvents) {
        const std::vector<std::string> lines = linesOf(readFile(made / ("exp/" + table)));
        ASSERT_GT(lines.size(), 2u) << table;
        ASSERT_EQ(lines[1].rfind("0,", 0), 0u) << table;
        const std::vector<std::string> header = fieldsOf(lines[0]);
        for (std::size_t column = keyColumns; column < header.size(); ++column) {
            std::vector<std::string> fields = fieldsOf(lines[1]);
            fields[column] = changed(fields[column]);
            std::vector<std::string> edited = lines;
            edited[1].clear();
            for (const std::string& field : fields)
                edited[1] += (edited[1].empty() ? "" : ",") + field;
            ScratchDir dir;
            expectRefused(refusalsOf(made, dir, table, edited), dir, table + " " + header[column],
                          {table + " line 2", "run 0, column " + header[column] + ":"});
        }
        // Run 0's last row dropped.
        std::size_t last = 1;
        while (last + 1 < lines.size() && lines[last + 1].rfind("0,", 0) == 0)
            ++last;
        std::vector<std::string> cut = lines;
        cut.erase(cut.begin() + static_cast<long>(last));
        ScratchDir dir;
        std::vector<std::string> said = {
            table, "run 0 has " + std::to_string(last - 1) + " rows where its events"};
        if (table == "linelist.csv")
            said.push_back("give " + std::to_string(last) + " (its 20 starting zombies and " +
                           std::to_string(last - 20) + " infections in exp/runs.csv)");
        expectRefused(refusalsOf(made, dir, table, cut), dir, table + " cut short", said);
    }
}

// Without events.csv, the line list and R(t) of the finished runs would be made of no
// events: a merge of such a folder is refused rather than given the index zombies alone.
TEST(EpidemicTables, AreNotMadeOfNothingWhenEventsAreMissing) {
    ScratchDir dir;
    ASSERT_EQ(runTool(eventful + Args{"--shard", "0/1", "--out", "shard"}, dir.path()).exitStatus,
              0);
    ASSERT_EQ(::unlink((dir / "shard/events.csv").c_str()), 0);
    const ToolRun merge = runTool({"merge", "merged", "shard"}, dir.path());
    EXPECT_EQ(merge.exitStatus, 2) << merge.err;
    EXPECT_EQ(merge.err,
              "dreadmoor-sim merge: shard/runs.csv has finished runs but no events.csv "
              "beside it: their line list and R(t) are made from their events\n");
    EXPECT_FALSE(fileExists(dir / "merged"));
}

}  // namespace
