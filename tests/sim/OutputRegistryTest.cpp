// An output that each run may write is one entry of the registry: given one more entry, the
// command line takes its option, its name takes {seed}, it is held against the other outputs
// and against --resume, and each run writes its file, without any other change.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/LineFile.h"
#include "tools/sim/BatchReports.h"
#include "tools/sim/CommandLine.h"
#include "tools/sim/EventWriters.h"
#include "tools/sim/OutputPaths.h"

namespace {

// The step and time of each infection, a line each, as the event log has them.
class Infections : public OutputWriter {
public:
    explicit Infections(const OutputOpening& opening)
        : file_(opening.path, opening.context.stop()), reporting_(opening.context.reporting()) {}

    bool start() override { return keep(file_.writeFirstLine("step,time_s\n")); }
    bool takeEvent(const RunEvent& event) override {
        if (event.kind != AgentEventKind::infection)
            return true;
        char line[64];
        std::snprintf(line, sizeof line, "%lld,%.6f\n", event.step, event.time);
        return keep(file_.writeLine(line));
    }
    bool finish(const RunEnd&) override {
        if (!file_.finish())
            return true;
        reporting_.fail(file_.error().text());
        return false;
    }

private:
    bool keep(const Problem& written) {
        if (written)
            error_ = written.text();
        return !written;
    }

    LineFile file_;
    RunReporting& reporting_;
};

// The standard outputs and the infections, which only this test writes.
const OutputRegistry& withInfections() {
    static const OutputRegistry registry([] {
        std::vector<OutputEntry> entries = standardOutputs().all();
        OutputEntry infections;
        infections.name = "infections";
        infections.valueName = "FILE";
        infections.help = "The step and time of every infection";
        infections.takes = OutputTakes::events;
        infections.fromStart = true;
        infections.open = [](const OutputOpening& opening) {
            return std::make_unique<Infections>(opening);
        };
        entries.push_back(infections);
        return entries;
    }());
    return registry;
}

ParsedCommandLine parse(const std::vector<std::string>& args) {
    return parseCommandLine(args, standardGridParameters(), withInfections());
}

std::string fileText(const std::string& path) {
    std::string text;
    EXPECT_FALSE(readWholeFile(path, text)) << path;
    return text;
}

// The step and time of the infections in an event log, as the entry writes them.
std::string infectionsIn(const std::string& eventLog) {
    std::istringstream lines(eventLog);
    std::string line;
    std::string infections = "step,time_s\n";
    while (std::getline(lines, line)) {
        const std::string::size_type time = line.find(',');
        const std::string::size_type event = line.find(',', time + 1);
        if (event != std::string::npos && line.compare(event + 1, 10, "infection,") == 0)
            infections += line.substr(0, event) + "\n";
    }
    return infections;
}

std::string freshFolder() {
    std::string path = ::testing::TempDir() + "/output-registry-XXXXXX";
    EXPECT_NE(::mkdtemp(&path[0]), nullptr);
    return path;
}

TEST(OutputRegistry, OneEntryIsAnOptionOfTheCommandLine) {
    const ParsedCommandLine help = parse({"--help"});
    EXPECT_NE(help.text.find("--infections FILE"), std::string::npos) << help.text;
    EXPECT_NE(help.text.find("The step and time of every infection"), std::string::npos);
    EXPECT_EQ(parseCommandLine({"--infections", "i.csv"}).action, ParsedCommandLine::Action::error)
        << "the standard registry does not know it";
}

struct Refused {
    std::vector<std::string> args;
    std::string says;
};

void PrintTo(const Refused& c, std::ostream* os) {
    for (const std::string& arg : c.args)
        *os << arg << " ";
}

class RefusedInfections : public ::testing::TestWithParam<Refused> {};

// The checks every output is held to, followed by the new one from its entry alone.
TEST_P(RefusedInfections, AreRefusedAsAnyOutputIs) {
    const ParsedCommandLine parsed = parse(GetParam().args);
    EXPECT_EQ(parsed.action, ParsedCommandLine::Action::error);
    EXPECT_EQ(parsed.text, GetParam().says);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedInfections,
    ::testing::Values(
        Refused{{"--runs", "2", "--infections", "i.csv"},
                "--infections needs {seed} in its name when --runs is more than 1"},
        Refused{{"--humans", "30,40", "--infections", "i-{seed}.csv"},
                "--infections names a file per seed, which several settings of a grid would "
                "share; give one value to each grid option"},
        Refused{{"--resume", "run.state", "--infections", "i.csv"},
                "--infections reads the run's events from its start, which a run resumed from "
                "its state has not seen"},
        Refused{{"--infections", ""}, "--infections needs a file name, not an empty one"}));

// Two outputs that are one file, however spelled, whichever entry either is.
TEST(OutputRegistry, AnEntrysFilesCollideWithTheOtherOutputs) {
    const std::string dir = freshFolder();
    const std::vector<std::vector<std::string>> collisions = {
        {"--csv", dir + "/o.csv", "--infections", dir + "/./o.csv"},
        {"--infections", dir + "/t.svg", "--tree", dir + "/t.dot"},
        {"--runs", "11", "--seed", "1", "--events", dir + "/e{seed}.csv", "--infections",
         dir + "/e1{seed}.csv"}};
    const std::vector<std::string> says = {
        "--csv " + dir + "/o.csv and --infections " + dir + "/./o.csv are the same file",
        "--tree " + dir + "/t.svg and --infections " + dir + "/t.svg are the same file",
        "--infections " + dir + "/e11.csv and --events " + dir + "/e11.csv are the same file"};
    for (std::size_t i = 0; i < collisions.size(); ++i) {
        ParsedCommandLine parsed = parse(collisions[i]);
        ASSERT_EQ(parsed.action, ParsedCommandLine::Action::run) << parsed.text;
        EXPECT_EQ(firstOutputProblem(parsed.options), says[i]);
    }
    ParsedCommandLine apart = parse({"--csv", dir + "/o.csv", "--infections", dir + "/i.csv"});
    EXPECT_EQ(firstOutputProblem(apart.options), "");
    std::filesystem::remove_all(dir);
}

// Each run writes its own file: the infections its event log holds, from its first step.
TEST(OutputRegistry, EachRunWritesTheEntrysFileUnderItsSeed) {
    const std::string dir = freshFolder();
    ParsedCommandLine parsed =
        parse({"--seed", "5", "--runs", "2", "--seconds", "30", "--dt", "0.05", "--events",
               dir + "/events-{seed}.csv", "--infections", dir + "/infections-{seed}.csv"});
    ASSERT_EQ(parsed.action, ParsedCommandLine::Action::run) << parsed.text;
    ASSERT_EQ(firstOutputProblem(parsed.options), "");
    std::FILE* summaries = std::tmpfile();
    ASSERT_EQ(runReportedBatch(parsed.options, summaries, ResumePoint()), 0);
    std::fclose(summaries);
    for (const char* seed : {"5", "6"}) {
        const std::string infections = fileText(dir + "/infections-" + seed + ".csv");
        EXPECT_EQ(infections, infectionsIn(fileText(dir + "/events-" + seed + ".csv"))) << seed;
        EXPECT_GT(infections.size(), std::string("step,time_s\n").size()) << "none to compare";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

// The contacts go beside the line list, -contacts before the extension; a dot in a folder's
// name or a hidden file's leading dot is not an extension.
TEST(OutputRegistry, TheContactsAreNamedBesideTheLineList) {
    const struct {
        const char* lineList;
        const char* contacts;
    } cases[] = {
        {"cases.csv", "cases-contacts.csv"},
        {"out/cases-{seed}.csv", "out/cases-{seed}-contacts.csv"},
        {"a.b/cases", "a.b/cases-contacts"},
        {".cases", ".cases-contacts"},
        {"dir/.cases", "dir/.cases-contacts"},
        {"cases.tar.csv", "cases.tar-contacts.csv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contactsOf(c.lineList), c.contacts) << c.lineList;
    const OutputEntry* lineList = standardOutputs().find("linelist");
    ASSERT_NE(lineList, nullptr);
    EXPECT_EQ(filesOf(*lineList, "x.csv"), (std::vector<std::string>{"x.csv", "x-contacts.csv"}));
}

}  // namespace
