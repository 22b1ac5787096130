// The dreadmoor-sim executable as a user or a script drives it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/sim/ToolProcess.h"

namespace {

// The ten columns of the CSV, in order; CsvHasTheHeaderAndOneRowPerSample compares the first line
// of standard output with it, and every data row must then hold nine commas to match.
const char* const header =
    "time_s,agents,living_humans_gender0,living_humans_gender1,living_zombies,"
    "dead_awaiting_rising,births,risings,human_deaths,zombie_deaths";

// A field crowded enough for births, deaths, risings and destroyed zombies within minutes.
Args crowded() {
    // Sixty humans and twenty zombies on 400 by 300, against the 35 humans and 20 zombies on 1024
    // by 768 of a run without these options, so that the shown tests see births, deaths and
    // risings within 90 to 120 simulated seconds.
    return {"--humans", "60", "--zombies", "20", "--width", "400", "--height", "300"};
}

// For runs that write their CSV to a file and give --seed: the summary then goes to standard
// output, so standard error must stay empty as well as the status 0.
void expectClean(const ToolRun& run) {
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.err, "") << "nothing on standard error off a terminal";
}

// One refused command line; the name also becomes the test's name through the generator at the end
// of the instantiation, so it must keep to letters, digits and underscores.
struct BadInput {
    std::string name;
    Args args;         // {dir} stands for the test's scratch directory
    std::string says;  // part of the line
};

// GoogleTest prints a parameter with a PrintTo it finds beside the type, here just the case's name
// instead of a dump of its fields.
void PrintTo(const BadInput& c, std::ostream* os) {
    *os << c.name;
}

class BadInputs : public ::testing::TestWithParam<BadInput> {};

// Replaces each "{dir}" in text with dir, searching again from the start after each replacement;
// both the arguments and the expected text go through it, so a case like
// CsvOfOneSeedIsPlotOfAnother can name the scratch directory twice in its message.
std::string withDir(std::string text, const std::string& dir) {
    for (auto at = text.find("{dir}"); at != std::string::npos; at = text.find("{dir}"))
        text.replace(at, 5, dir);
    return text;
}

// One line on standard error, exit status 2, nothing on standard output, no file written.
TEST_P(BadInputs, AreRefusedWithOneLineAndStatus2AndNoOutput) {
    ScratchDir dir;
    // A reference into the parameter, which GoogleTest keeps for the whole test.
    const Args& given = GetParam().args;
    // A seed, a short run and a CSV file, unless the case says otherwise; its own arguments
    // last, so that one that lacks its value lacks it at the end.
    Args args;
    // Each default is an option and its value; the CSV goes inside the scratch directory so that
    // the last check also covers it, since a refused command must not create run.csv.
    const Args defaults[] = {{"--seed", "1"}, {"--seconds", "5"}, {"--csv", dir / "run.csv"}};
    for (const Args& option : defaults) {
        // A default is dropped whenever its name appears anywhere among the case's arguments:
        // MissingValue gives only --dt, so the command becomes --seed 1 --seconds 5 --csv
        // DIR/run.csv --dt with the value missing at the end; CsvEmpty gives --csv, so its empty
        // name replaces the default.
        if (std::find(given.begin(), given.end(), option[0]) == given.end())
            args = args + option;
    }
    for (const std::string& arg : given)
        args.push_back(withDir(arg, dir.path()));
    // Run inside the scratch directory, so a relative name such as o.svg in
    // CsvRelativePlotAbsolute is the same file as {dir}/o.svg.
    const ToolRun run = runTool(args, dir.path());
    EXPECT_EQ(run.exitStatus, 2);
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    // A starts-with test: rfind from position 0 can only match at 0.
    EXPECT_EQ(lines[0].rfind("dreadmoor-sim: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(withDir(GetParam().says, dir.path())), std::string::npos) << lines[0];
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{}) << "no file may be left";
}

// Worked counts for the cases below: 0:1000:1 is 1001 settings, times --runs 200 gives 200200
// runs; five ranges of 10000 values each give 10000^5 = 1e20, beyond an unsigned 64-bit integer;
// --runs 3 from seed 4294967294 needs seeds up to 4294967296, the value SeedTooLarge refuses; with
// --runs 11 from seed 1, the CSV of seed 11 (a11.svg) is the plot of seed 1 (a1 then 1).
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputs,
    ::testing::Values(
        BadInput{"UnknownOption", {"--speed", "3"}, "unknown option --speed"},
        BadInput{"StrayArgument", {"extra"}, "unexpected argument 'extra'"},
        BadInput{"MissingValue", {"--dt"}, "--dt needs a value"},
        BadInput{"DtZero", {"--dt", "0"}, "--dt must be"},
        BadInput{"DtNegative", {"--dt", "-0.01"}, "--dt must be"},
        BadInput{"DtNaN", {"--dt", "nan"}, "--dt must be"},
        BadInput{"DtNotANumber", {"--dt", "fast"}, "--dt must be"},
        BadInput{"DtTrailingText", {"--dt", "0.1s"}, "--dt must be"},
        BadInput{"DtInfinite", {"--dt", "inf"}, "--dt must be"},
        BadInput{"DtEmpty", {"--dt", ""}, "--dt must be"},
        BadInput{"DtTooSmallForAFloat", {"--dt", "1e-308"}, "too small"},
        BadInput{"SecondsNegative", {"--seconds", "-1"}, "--seconds must be"},
        BadInput{"SecondsInHex", {"--seconds", "0x1p4"}, "--seconds must be"},
        BadInput{"EveryZero", {"--every", "0"}, "--every must be"},
        BadInput{"SeedNegative", {"--seed", "-1"}, "--seed must be"},
        BadInput{"SeedEmpty", {"--seed", ""}, "--seed must be"},
        BadInput{"SeedWithASpace", {"--seed", " 5"}, "--seed must be"},
        BadInput{"SeedWithAPlus", {"--seed", "+5"}, "--seed must be"},
        BadInput{"SeedInHex", {"--seed", "0x10"}, "--seed must be"},
        BadInput{"SeedTooLarge", {"--seed", "4294967296"}, "--seed must be"},
        BadInput{"SeedTwice", {"--seed", "1", "--seed", "2"}, "--seed is given more than once"},
        BadInput{"RunsZero", {"--runs", "0"}, "--runs must be"},
        BadInput{"RunsTooMany",
                 {"--runs", "9223372036854775807", "--csv", "{dir}/r-{seed}.csv"},
                 "--runs must be"},
        BadInput{"HumansNegative", {"--humans", "-5"}, "--humans must be"},
        BadInput{"ZombiesFraction", {"--zombies", "2.5"}, "--zombies must be"},
        BadInput{"WidthZero", {"--width", "0"}, "--width must be"},
        BadInput{"HeightNegative", {"--height", "-768"}, "--height must be"},
        BadInput{"MaxAgentsBelowStart", {"--max-agents", "54"}, "--max-agents 54"},
        BadInput{"CsvEmpty", {"--csv", ""}, "--csv needs a file name"},
        BadInput{"PlotEmpty", {"--plot", ""}, "--plot needs a file name"},
        BadInput{"PlotScaleUnknown", {"--plot-scale", "cubic"}, "--plot-scale must be"},
        BadInput{"CsvInMissingDirectory", {"--csv", "{dir}/missing/run.csv"}, "no directory"},
        BadInput{"CsvIsADirectory", {"--csv", "{dir}"}, "is a directory"},
        BadInput{"PlotInMissingDirectory", {"--plot", "{dir}/missing/run.png"}, "no directory"},
        BadInput{"PlotOfUnknownKind", {"--plot", "{dir}/run.gif"}, ".png or .svg"},
        // Each output is written beside its name first, under a longer one: refused before
        // the run rather than once it is over.
        BadInput{"SaveStateNameTooLongToWriteBeside",
                 {"--save-state", "{dir}/" + std::string(242, 's')},
                 "the name is too long"},
        BadInput{"CsvNameTooLongToWriteBeside",
                 {"--csv", "{dir}/" + std::string(250, 'c')},
                 "the name is too long"},
        BadInput{"RunsWithoutSeedInName", {"--runs", "2", "--csv", "{dir}/runs.csv"}, "{seed}"},
        BadInput{"SeedsPastTheLast", {"--runs", "3", "--seed", "4294967294"}, "passes seed"},
        // Outputs that are one file, however they are spelled.
        BadInput{"CsvAndPlotSpelledAlike",
                 {"--csv", "{dir}/o.svg", "--plot", "{dir}/o.svg"},
                 "same file"},
        BadInput{"CsvAndPlotThroughDot",
                 {"--csv", "{dir}/o.svg", "--plot", "{dir}/./o.svg"},
                 "same file"},
        BadInput{
            "CsvRelativePlotAbsolute", {"--csv", "o.svg", "--plot", "{dir}/o.svg"}, "same file"},
        BadInput{"CsvOfOneSeedIsPlotOfAnother",
                 {"--runs", "11", "--csv", "{dir}/a{seed}.svg", "--plot", "{dir}/a1{seed}.svg"},
                 "--plot {dir}/a11.svg and --csv {dir}/a11.svg are the same file"},
        // A slip of the keyboard is named, the option it was probably meant to be with it.
        BadInput{"MisspeltOption", {"--sed", "1"}, "unknown option --sed, did you mean --seed?"},
        BadInput{"MisspeltOptionWithItsValue",
                 {"--humnas=5"},
                 "unknown option --humnas=5, did you mean --humans?"},
        BadInput{"SingleDashOption", {"-runs", "2"}, "did you mean --runs?"},
        BadInput{"AbbreviatedOption", {"--secs", "5"}, "unknown option --secs, did you mean --seconds?"},
        BadInput{"CutOption", {"--max-ag", "5"}, "unknown option --max-ag, did you mean --max-agents?"},
        BadInput{"OptionFarFromAnyKnown",
                 {"--frobnicate"},
                 "unknown option --frobnicate (dreadmoor-sim --help lists them)"},
        BadInput{"ShortOptionSuggestsNothing",
                 {"--x"},
                 "unknown option --x (dreadmoor-sim --help lists them)"},
        // Too many runs: the count, which may be beyond any integer type.
        BadInput{"TooManyRunsNamesTheCount",
                 {"--humans", "0:1000:1", "--runs", "200"},
                 "the experiment has 200200 runs (1001 settings times --runs 200), more than "
                 "--max-runs 100000 allows"},
        BadInput{"RunCountBeyondAnyInteger",
                 {"--humans", "0:9999:1", "--zombies", "0:9999:1", "--width", "1:10000:1",
                  "--height", "1:10000:1", "--dt", "1:10000:1", "--max-runs", "10000000"},
                 "the experiment has 100000000000000000000 runs (100000000000000000000 settings "
                 "times --runs 1), more than --max-runs 10000000 allows"},
        BadInput{"TooManyRunsOfOneSetting",
                 {"--runs", "50", "--max-runs", "10", "--csv", "{dir}/r-{seed}.csv"},
                 "the experiment has 50 runs (1 setting times --runs 50)"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; });

// What a refusal quotes of the user's text reaches a terminal: its control characters are
// escaped, never sent as they are, and a long value is cut to a readable length.
struct Echo {
    std::string name;
    Args args;          // {dir} stands for the test's scratch directory
    std::string shows;  // part of the line
};

void PrintTo(const Echo& c, std::ostream* os) {
    *os << c.name;
}

class Echoes : public ::testing::TestWithParam<Echo> {};

// Values 1 to 19999, each followed by a comma, so the list ends in an empty item and runs to
// 108888 characters (9×2 + 90×3 + 900×4 + 9000×5 + 10000×6); the refusal must quote it in under
// 300 characters.
std::string longList() {
    std::string list;
    for (int value = 1; value < 20000; ++value)
        list += std::to_string(value) + ",";
    return list;  // ending in an empty item
}

// The cases below split "3\xc2\x9b" "5" into two literals because a hex escape takes every hex
// digit that follows, and \x9b5 would be read as one escape.
TEST_P(Echoes, AreEscapedAndCut) {
    ScratchDir dir;
    // No --csv is given, so a run that got past the arguments would write its CSV to standard
    // output; each case must be refused before that.
    Args args = {"--seed", "1", "--seconds", "1"};
    for (const std::string& arg : GetParam().args)
        args.push_back(withDir(arg, dir.path()));
    const ToolRun run = runTool(args, dir.path());
    EXPECT_EQ(run.exitStatus, 2);
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find(withDir(GetParam().shows, dir.path())), std::string::npos)
        << lines[0];
    // Every byte must be printable ASCII or at least 0x80, so the UTF-8 ellipsis that marks a cut
    // value passes while escapes such as ESC or BEL fail.
    for (const char c : lines[0]) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << "a control character " << int{byte};
    }
    // With LongList's 108888-character value, this bound holds only if the quoted value is cut.
    EXPECT_LT(lines[0].size(), 300u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Echoes,
    ::testing::Values(
        Echo{"ControlCharactersInAValue", {"--seed", "1\x01\x1b[31m"}, "not '1\\x01\\x1b[31m'"},
        Echo{"ControlCharacterInAFileName",
             {"--csv", "{dir}/a\x07/run.csv"},
             "cannot write {dir}/a\\x07/run.csv"},
        Echo{"C1ControlInUtf8", {"--humans", "3\xc2\x9b" "5"}, "not '3\\u009b5'"},
        Echo{"BrokenUtf8", {"--humans", "3\xff"}, "not '3\\xff'"},
        Echo{"LongList",
             {"--humans", longList()},
             "--humans '1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,\u2026' has "
             "an empty item in its list"}),
    [](const ::testing::TestParamInfo<Echo>& info) { return info.param.name; });

// PATH is set to an empty scratch directory, so no gnuplot can be found; a PNG plot then has to be
// refused at the start, leaving neither the plot nor run.csv.
TEST(Cli, PlotWithoutGnuplotIsRefusedBeforeAnythingIsWritten) {
    ScratchDir dir;
    ScratchDir emptyPath;
    const std::string path = emptyPath.path();
    ToolSetup setup;
    // setup.path holds the address of the local string, which stays alive until runTool returns.
    setup.path = &path;
    const ToolRun run =
        runTool({"--seed", "1", "--seconds", "5", "--csv", "run.csv", "--plot", "run.png"},
                dir.path(), setup);
    EXPECT_EQ(run.exitStatus, 2);
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("gnuplot"), std::string::npos);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{});
}

// Covers each command-line option this file uses except --every's siblings added later, and every
// column name of the header.
TEST(Cli, HelpExplainsEveryOptionAndColumn) {
    ScratchDir dir;
    const ToolRun run = runTool({"--help"}, dir.path());
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    for (const char* word : {"--seed",
                             "--seconds",
                             "--dt",
                             "--every",
                             "--csv",
                             "--plot",
                             "--humans",
                             "--zombies",
                             "--width",
                             "--height",
                             "--runs",
                             "--max-agents",
                             "--help",
                             "time_s",
                             "agents",
                             "living_humans_gender0",
                             "living_humans_gender1",
                             "living_zombies",
                             "dead_awaiting_rising",
                             "births",
                             "risings",
                             "human_deaths",
                             "zombie_deaths"}) {
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
    }
}

// Every file a grid's folder and a design's folder hold is named in --help, a picture by
// its two forms (outcomes.png/.svg).
TEST(Cli, HelpNamesEveryFileOfAnExperimentsFolder) {
    ScratchDir dir;
    const std::string help = runTool({"--help"}, dir.path()).out;
    // Two simulated seconds and --quiet keep both experiments short and their standard output out
    // of the way.
    const Args quick{"--seed", "1", "--seconds", "2", "--quiet"};
    // A list of values for --humans makes a grid, written into the folder given by --out.
    ASSERT_EQ(runTool(quick + Args{"--humans", "10,20", "--out", "grid"}, dir.path()).exitStatus,
              0);
    ASSERT_EQ(runTool(quick + Args{"--design", "lhs", "--vary", "reach=10:30", "--samples", "4",
                                   "--out", "design"},
                      dir.path())
                  .exitStatus,
              0);
    for (const char* folder : {"grid", "design"}) {
        // Both folders must hold at least ten files, so that the loop below has something to
        // check.
        const std::vector<std::string> files = filesIn(dir / folder);
        EXPECT_GE(files.size(), 10u) << folder;
        for (std::string name : files) {
            // Everything from the last dot on is the extension; a picture's name is turned into
            // its two forms, so outcomes.png is looked up as outcomes.png/.svg.
            const std::string::size_type dot = name.rfind('.');
            const std::string extension = name.substr(dot);
            if (extension == ".png" || extension == ".svg")
                name = name.substr(0, dot) + ".png/.svg";
            // The name must stand between two leading spaces and one trailing space, as an entry
            // of a list in --help rather than a word inside a sentence.
            EXPECT_NE(help.find("  " + name + " "), std::string::npos) << folder << ": " << name;
        }
    }
}

TEST(Cli, VersionNamesTheProgramAndTheProjectVersion) {
    ScratchDir dir;
    const ToolRun run = runTool({"--version"}, dir.path());
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.err, "");
    // DREADMOOR_VERSION_TEXT reaches this test as a macro from the build; the whole of standard
    // output is that one line.
    EXPECT_EQ(run.out, std::string("dreadmoor-sim ") + DREADMOOR_VERSION_TEXT + "\n");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{}) << "and runs nothing";
    EXPECT_NE(runTool({"--help"}, dir.path()).out.find("--version"), std::string::npos);
}

struct QuietCase {
    std::string label;
    Args args;
    // The placeholder "{csv}" is replaced at the check by the loud run's standard output.
    std::string out;  // standard output, "{csv}" for the CSV of the run without --quiet
    std::string err;  // part of standard error; empty for none at all
    int exitStatus;
};

// --quiet leaves out the summaries and the progress, nothing else: the CSV, the notes and
// the errors are still there.
TEST(Cli, QuietLeavesOutSummariesAndProgressOnly) {
    // The reference run writes its CSV to standard output and its summary to standard error, so
    // its standard output is the CSV alone.
    ScratchDir reference;
    const ToolRun loud = runTool({"--seed", "1", "--seconds", "5"}, reference.path());
    ASSERT_EQ(loud.exitStatus, 0);
    for (const QuietCase& c :
         {QuietCase{"CsvOnStdout", {"--seed", "1", "--seconds", "5"}, "{csv}", "", 0},
          QuietCase{"Runs",
                    {"--seed", "1", "--seconds", "5", "--runs", "2", "--csv", "r{seed}.csv"},
                    "",
                    "",
                    0},
          QuietCase{"Grid",
                    {"--seed", "1", "--seconds", "5", "--humans", "10,20", "--out", "exp"},
                    "",
                    "",
                    0},
          QuietCase{"AgentLimitNote",
                    {"--seed", "1", "--seconds", "60", "--max-agents", "60", "--csv", "r.csv"},
                    "",
                    "more than --max-agents 60",
                    0},
          QuietCase{"BadInput", {"--sed", "1"}, "", "unknown option --sed", 2}}) {
        ScratchDir dir;
        // --quiet is appended after each case's own arguments.
        const ToolRun quiet = runTool(c.args + Args{"--quiet"}, dir.path());
        EXPECT_EQ(quiet.exitStatus, c.exitStatus) << c.label << ": " << quiet.err;
        // Only CsvOnStdout expects anything on standard output; the other cases write their CSV to
        // files or a folder, or are refused.
        EXPECT_EQ(quiet.out, c.out == "{csv}" ? loud.out : c.out) << c.label;
        if (c.err.empty()) {
            EXPECT_EQ(quiet.err, "") << c.label;
        } else {
            // The note or error must be one line, and the line holds the expected text.
            EXPECT_EQ(linesOf(quiet.err).size(), 1u) << c.label << ": " << quiet.err;
            EXPECT_NE(quiet.err.find(c.err), std::string::npos) << c.label << ": " << quiet.err;
        }
    }
}

// What the tool draws on standard error when that is a terminal (a pseudo-terminal here),
// read until it has drawn the bar draws times or ended; then it is stopped by SIGTERM.
std::size_t drawsIn(const std::string& seen) {
    // Counts the redraws: each starts with a carriage return followed by the bar's opening
    // bracket; the search resumes one past the last match so each is counted once.
    std::size_t draws = 0;
    for (std::size_t at = seen.find("\r["); at != std::string::npos; at = seen.find("\r[", at + 1))
        ++draws;
    return draws;
}

std::string terminalSees(const Args& args, const std::string& workDir, std::size_t draws) {
    // A pseudo-terminal, so the child's standard error passes isatty and the tool draws its bar
    // there; O_NOCTTY keeps it from becoming this process's controlling terminal.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // An empty result gives the caller no draws, and its check for at least ten percentages fails.
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return "";
    // The path of the slave side, opened by the child as its standard error.
    const std::string terminal = ::ptsname(master);
    std::vector<std::string> argv{DREADMOOR_SIM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // execv takes non-const char pointers, so they point into the strings of argv, which stay
    // alive until execv.
    for (std::string& arg : argv)
        pointers.push_back(&arg[0]);
    pointers.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // In the child only standard error is the terminal; standard output goes to /dev/null, and
        // status 127 marks a child that could not set up or start the tool.
        const int err = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
        const int out = ::open("/dev/null", O_WRONLY);
        if (err < 0 || out < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
            ::chdir(workDir.c_str()) != 0)
            ::_exit(127);
        ::execv(DREADMOOR_SIM, pointers.data());
        ::_exit(127);
    }
    std::string seen;
    // A cap of 60 seconds of wall time, whether or not the requested number of draws arrived.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (drawsIn(seen) < draws && std::chrono::steady_clock::now() < giveUp) {
        pollfd ready{master, POLLIN, 0};
        char buffer[4096];
        // A 100 ms timeout lets the loop check the time and the draw count even while the tool is
        // quiet.
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0)
            break;  // the tool has ended
        seen.append(buffer, static_cast<std::size_t>(n));
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    ::close(master);
    return seen;
}

// On a terminal the bar shows what a person can check: the simulated time of the run and its
// agents, and a percentage that never goes backwards, also while the outbreak grows tenfold
// and each step costs more than the last.
TEST(Cli, BarOnATerminalShowsTheSimulatedTimeAndNeverGoesBack) {
    ScratchDir dir;
    // A 2000 s run at --dt 0.05 with the agent limit raised to 100000, long enough to grow large
    // before the 60 redraws are read.
    const std::string seen = terminalSees({"--seed", "1", "--dt", "0.05", "--seconds", "2000",
                                           "--max-agents", "100000", "--csv", "/dev/null"},
                                          dir.path(), 60);
    std::vector<int> percents;
    for (std::size_t at = seen.find("\r["); at != std::string::npos;
         at = seen.find("\r[", at + 1)) {
        // Each redraw ends by erasing to the end of the line; a draw whose erase has not arrived
        // is skipped.
        const std::size_t end = seen.find("\033[K", at);
        if (end == std::string::npos)
            continue;  // cut off by the stop
        // The draw without its leading carriage return.
        const std::string draw = seen.substr(at + 1, end - at - 1);
        // The bar is '[' at position 0, thirty characters, then ']' at 31; the percentage is read
        // from positions 33 to 35, after the space.
        EXPECT_EQ(draw[31], ']') << draw;
        // atoi skips leading spaces, so a percentage padded to three columns still reads as its
        // number.
        percents.push_back(std::atoi(draw.substr(33, 3).c_str()));
        EXPECT_NE(draw.find(" s of 2000 s simulated, "), std::string::npos) << draw;
        EXPECT_NE(draw.find(" agents"), std::string::npos) << draw;
    }
    ASSERT_GE(percents.size(), 10u) << seen;
    // Non-decreasing: equal percentages in a row are allowed, a smaller one after a larger is not.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end())) << seen;
    // The percentage must also have grown between the first and the last draw read.
    EXPECT_LT(percents.front(), percents.back()) << seen;
}

// Off a terminal (a log file, a batch job) a long run says how far it is every half minute.
// Short runs print nothing: every test that expects an empty standard error shows that.
TEST(Cli, LongRunOffATerminalPrintsAProgressLineEveryHalfMinute) {
    ScratchDir dir;
    ToolSetup setup;
    // Sleeps 36 seconds, past the first half-minute mark, so at least one progress line must have
    // been written before the SIGTERM.
    setup.whileRunning = [](int pid, StdoutReader*) {
        std::this_thread::sleep_for(std::chrono::seconds(36));
        ::kill(pid, SIGTERM);
    };
    const ToolRun run =
        runTool({"--seed", "1", "--seconds", "100000000", "--every", "1000", "--csv", "run.csv"},
                dir.path(), setup);
    EXPECT_EQ(run.signal, SIGTERM) << run.err;
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_FALSE(lines.empty());
    // The first line is checked; later lines may follow if more half-minutes passed before the
    // stop.
    const std::string& line = lines.front();
    EXPECT_EQ(line.rfind("dreadmoor-sim: ", 0), 0u) << line;
    EXPECT_NE(line.find("% done: "), std::string::npos) << line;
    EXPECT_NE(line.find(" s of 100000000 s simulated, "), std::string::npos) << line;
    EXPECT_NE(line.find(" agents, about "), std::string::npos) << line;
    EXPECT_EQ(line.back(), 't') << "ends with the time left: " << line;
}

TEST(Cli, SameSeedAndStepGiveByteIdenticalCsv) {
    ScratchDir dir;
    // 0.016667 is a step that keeps the second within a hundredth of a step, so no rounding note
    // appears and expectClean holds.
    const Args args = Args{"--seed", "4", "--seconds", "120", "--dt", "0.016667"} + crowded();
    expectClean(runTool(args + Args{"--csv", "a.csv"}, dir.path()));
    expectClean(runTool(args + Args{"--csv", "b.csv"}, dir.path()));
    const std::string a = readFile(dir / "a.csv");
    // 120 s at the default row every second gives 121 rows plus the header.
    EXPECT_GT(linesOf(a).size(), 100u);
    EXPECT_EQ(a, readFile(dir / "b.csv"));

    expectClean(runTool(
        Args{"--seed", "5", "--seconds", "120", "--dt", "0.016667", "--csv", "c.csv"} + crowded(),
        dir.path()));
    EXPECT_NE(a, readFile(dir / "c.csv")) << "another seed, another outbreak";
}

TEST(Cli, CsvHasTheHeaderAndOneRowPerSample) {
    ScratchDir dir;
    const ToolRun run = runTool({"--seed", "1", "--seconds", "10", "--every", "2"}, dir.path());
    EXPECT_EQ(run.exitStatus, 0);
    const std::vector<std::string> lines = linesOf(run.out);
    // Ten seconds at --every 2 give rows at 0, 2, 4, 6, 8 and 10 seconds, six rows below the
    // header.
    ASSERT_EQ(lines.size(), 7u) << run.out;
    EXPECT_EQ(lines[0], header);
    // 55 agents at time 0: 18 and 17 humans of the two genders and 20 zombies.
    EXPECT_EQ(lines[1], "0.000000,55,18,17,20,0,0,0,0,0");
    const char* times[] = {"0.000000,", "2.000000,", "4.000000,",
                           "6.000000,", "8.000000,", "10.000000,"};
    for (std::size_t i = 1; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind(times[i - 1], 0), 0u) << lines[i];
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), ','), 9) << lines[i];
    }
    // With the CSV on standard output the summary goes to standard error.
    ASSERT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.rfind("seed 1: ", 0), 0u) << run.err;

    const ToolRun toFile =
        runTool({"--seed", "1", "--seconds", "10", "--every", "2", "--csv", "run.csv"}, dir.path());
    EXPECT_EQ(toFile.exitStatus, 0);
    EXPECT_EQ(readFile(dir / "run.csv"), run.out);
    // With the CSV in a file, the same summary line moves to standard output and standard error is
    // empty.
    EXPECT_EQ(toFile.out, run.err) << "the summary goes to standard output then";
    EXPECT_EQ(toFile.err, "");
}

// An interval that whole steps cannot keep is noted on standard error with the interval the
// run keeps instead, for each step of a grid that changes it; one they keep is not.
TEST(Cli, AnIntervalRoundedToWholeStepsIsNoted) {
    struct Case {
        Args args;
        std::vector<std::string> notes;
    };
    // Worked numbers: 0.07 / 0.05 = 1.4 rounds to 1 step, a row every 0.05 s; 1 / 0.0166 ≈ 60.24
    // rounds to 60, 0.996 s; 0.25 / 0.07 ≈ 3.57 rounds to 4, 0.28 s; 0.1 / 0.03 ≈ 3.33 rounds to
    // 3, 0.09 s. In the grid, 0.1 is 6 steps of 1/60 and 2 of 0.05 exactly, so only 0.07 is noted.
    const Case cases[] = {
        {{"--dt", "0.05", "--every", "0.07", "--csv", "run.csv"},
         {"--every 0.07 at --dt 0.05 is 1 step: a row every 0.05 s"}},
        {{"--dt", "1/60", "--every", "1/30", "--csv", "run.csv"}, {}},
        {{"--dt", "0.1", "--csv", "run.csv"}, {}},
        // A step typed to a few digits for 1/60 keeps the second within a hundredth of a step.
        {{"--dt", "0.016667", "--csv", "run.csv"}, {}},
        {{"--dt", "0.0166", "--csv", "run.csv"},
         {"--every 1 at --dt 0.0166 is 60 steps: a row every 0.996 s"}},
        {{"--dt", "1/60,0.07,0.05", "--every", "0.1", "--out", "grid"},
         {"--every 0.1 at --dt 0.07 is 1 step: a row every 0.07 s"}},
        {{"--dt", "0.07", "--every", "0.07", "--agents-every", "0.25", "agents.csv"},
         {"--agents-every 0.25 at --dt 0.07 is 4 steps: a snapshot every 0.28 s"}},
        {{"--dt", "0.03", "--checkpoint-every", "0.1", "--save-state", "run.state", "--csv",
          "run.csv"},
         {"--every 1 at --dt 0.03 is 33 steps: a row every 0.99 s",
          "--checkpoint-every 0.1 at --dt 0.03 is 3 steps: a state saved every 0.09 s"}},
    };
    for (const Case& c : cases) {
        const ScratchDir dir;
        // --quiet removes the summaries, so anything left on standard error is a note.
        const ToolRun run = runTool(Args{"--seed", "1", "--seconds", "1", "--quiet"} + c.args,
                                    dir.path());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        std::string expected;
        for (const std::string& note : c.notes)
            expected += "dreadmoor-sim: " + note + "\n";
        // Every case starts with --dt, so args[1] is the step, naming the failing case.
        EXPECT_EQ(run.err, expected) << c.args[1];
    }
    // The rows are where the note says: at 0, 0.05, 0.1 ... seconds.
    const ScratchDir dir;
    ASSERT_EQ(runTool({"--seed", "1", "--seconds", "1", "--dt", "0.05", "--every", "0.07",
                       "--csv", "run.csv"},
                      dir.path())
                  .exitStatus,
              0);
    const std::vector<std::string> rows = linesOf(readFile(dir / "run.csv"));
    // --every 0.07 at --dt 0.05 is one step, so one second gives rows at 0, 0.05 … 1.0: 21 rows
    // plus the header.
    ASSERT_EQ(rows.size(), 22u);
    EXPECT_EQ(rows[2].rfind("0.050000,", 0), 0u) << rows[2];
}

TEST(Cli, SeedFromTheClockIsPrintedAndRepeatsTheRun) {
    ScratchDir dir;
    const ToolRun first = runTool({"--seconds", "30", "--csv", "a.csv"}, dir.path());
    EXPECT_EQ(first.exitStatus, 0);
    const std::string prefix = "dreadmoor-sim: seed ";
    ASSERT_EQ(first.err.rfind(prefix, 0), 0u) << first.err;
    // The seed is the text between the prefix and the next space.
    const std::string seed =
        first.err.substr(prefix.size(), first.err.find(' ', prefix.size()) - prefix.size());
    // The seed printed for the first run repeats it byte for byte; with --seed given, nothing is
    // written to standard error.
    expectClean(runTool({"--seed", seed, "--seconds", "30", "--csv", "b.csv"}, dir.path()));
    EXPECT_EQ(readFile(dir / "a.csv"), readFile(dir / "b.csv"));
}

// Each run of a batch draws its own numbers: it must come out as that seed run alone.
TEST(Cli, RunsGiveTheCsvsAndSummariesOfSingleRuns) {
    ScratchDir dir;
    const Args common = Args{"--seconds", "90"} + crowded();
    // Seeds 21, 22 and 23; {seed} gives each run its own CSV.
    const ToolRun batch = runTool(
        common + Args{"--seed", "21", "--runs", "3", "--csv", "batch-{seed}.csv"}, dir.path());
    expectClean(batch);
    const std::vector<std::string> summaries = linesOf(batch.out);
    ASSERT_EQ(summaries.size(), 3u) << batch.out;
    for (int i = 0; i < 3; ++i) {
        const std::string seed = std::to_string(21 + i);
        const ToolRun single =
            runTool(common + Args{"--seed", seed, "--csv", "single-" + seed + ".csv"}, dir.path());
        expectClean(single);
        // Each summary line of the batch, in seed order, must equal the whole standard output of
        // that seed run alone.
        EXPECT_EQ(summaries[static_cast<std::size_t>(i)] + "\n", single.out) << "seed order";
        EXPECT_EQ(readFile(dir / ("batch-" + seed + ".csv")),
                  readFile(dir / ("single-" + seed + ".csv")))
            << "seed " << seed;
    }
}

TEST(Cli, SummaryNamesTheWinnerAndTheFinalCounts) {
    ScratchDir dir;
    const ToolRun run =
        runTool({"--seed", "1", "--seconds", "120", "--csv", "run.csv"}, dir.path());
    expectClean(run);
    const std::vector<std::string> rows = linesOf(readFile(dir / "run.csv"));
    ASSERT_FALSE(rows.empty());
    // The default outbreak of seed 1 ends with no human left.
    EXPECT_NE(run.out.find("seed 1: zombies won at "), std::string::npos) << run.out;
    // Per the header, fields 2 and 3 are the living humans of each gender, 1 the agents and 4 the
    // living zombies; the summary must quote the same counts.
    const std::vector<std::string> last = fieldsOf(rows.back());
    ASSERT_EQ(last.size(), 10u);
    EXPECT_EQ(last[2], "0");
    EXPECT_EQ(last[3], "0");
    EXPECT_NE(run.out.find("at 120.000 s: " + last[1] + " agents, 0 living humans (0 + 0), " +
                           last[4] + " living zombies"),
              std::string::npos)
        << run.out;
}

TEST(Cli, MaxAgentsStopsTheRunWithAMessage) {
    ScratchDir dir;
    // Sixty humans and no zombies on 100 by 100: the population can only grow by births, past the
    // limit of 80.
    const ToolRun run = runTool(
        {"--seed", "1", "--humans", "60", "--zombies", "0", "--width", "100", "--height", "100",
         "--seconds", "600", "--max-agents", "80", "--csv", "run.csv", "--plot", "run.svg"},
        dir.path());
    EXPECT_EQ(run.exitStatus, 0);
    const std::vector<std::string> err = linesOf(run.err);
    ASSERT_EQ(err.size(), 1u) << run.err;
    EXPECT_NE(err[0].find("--max-agents 80"), std::string::npos) << err[0];
    EXPECT_NE(run.out.find("stopped at the agent limit"), std::string::npos) << run.out;
    const std::vector<std::string> rows = linesOf(readFile(dir / "run.csv"));
    ASSERT_GE(rows.size(), 3u);
    // stoll reads the agents column, stopping at the comma that follows it.
    const long long lastAgents = std::stoll(rows.back().substr(rows.back().find(',') + 1));
    EXPECT_GT(lastAgents, 80);
    // stod reads the time column, stopping at the first comma; the run stopped before its 600 s.
    EXPECT_LT(std::stod(rows.back()), 600.0);
    EXPECT_TRUE(fileExists(dir / "run.svg")) << "the outputs are still complete";
}

struct PlotCase {
    std::string file;
    std::string start;  // what the file must begin with
    std::string end;    // what it must end with
};

void PrintTo(const PlotCase& c, std::ostream* os) {
    *os << c.file;
}

class Plots : public ::testing::TestWithParam<PlotCase> {};

TEST_P(Plots, AreCompleteFilesOfTheirFormat) {
    ScratchDir dir;
    const std::string file = GetParam().file;
    const ToolRun run =
        runTool({"--seed", "2", "--seconds", "60", "--csv", "run.csv", "--plot", file}, dir.path());
    expectClean(run);
    const std::string image = readFile(dir / file);
    // More than 1000 bytes, then the first and last bytes are compared with the case's start and
    // end.
    ASSERT_GT(image.size(), 1000u);
    EXPECT_EQ(image.rfind(GetParam().start, 0), 0u);
    EXPECT_EQ(
        image.compare(image.size() - GetParam().end.size(), std::string::npos, GetParam().end), 0);
    // The scratch directory holds exactly the plot and the CSV, in this order.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{file, "run.csv"}))
        << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Plots,
    ::testing::Values(
        // PNG: the signature, then IHDR with a width of 1000 and a height of 600.
        PlotCase{"plot.png",
                 std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x03\xe8\0\0\x02\x58", 24),
                 std::string("IEND\xae\x42\x60\x82", 8)},
        PlotCase{"plot.svg", "<?xml", "</svg>\n\n"}),
    [](const ::testing::TestParamInfo<PlotCase>& info) {
        // The last three letters, png or svg, name the test.
        return info.param.file.substr(info.param.file.size() - 3);
    });

TEST(Cli, SvgPlotHasTheTitleTheLegendTheAxisLabelsAndTheWin) {
    ScratchDir dir;
    expectClean(runTool(
        {"--seed", "1", "--seconds", "120", "--csv", "run.csv", "--plot", "run.svg"}, dir.path()));
    const std::string svg = readFile(dir / "run.svg");
    // The title quotes the seed and the starting agents and field of a run without those options.
    for (const char* text :
         {"<title>Dreadmoor outbreak, seed 1: 35 humans and 20 zombies on 1024 x 768",
          "living humans", "living zombies", "dead, awaiting rising", "agents in the list",
          "simulated time (s)", "zombies won at "}) {
        EXPECT_NE(svg.find(text), std::string::npos) << text;
    }
    // The plot carries its own title, not a generic one of gnuplot.
    EXPECT_EQ(svg.find("<title>Gnuplot</title>"), std::string::npos);
    EXPECT_EQ(svg.find("logarithmic"), std::string::npos) << "the default outbreak stays small";
}

struct ScaleCase {
    std::string label;
    Args args;
    bool logarithmic;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.label;
}

class PlotScales : public ::testing::TestWithParam<ScaleCase> {};

// An outbreak that explodes spans decades: its axis goes logarithmic unless told otherwise.
TEST_P(PlotScales, FollowTheSpanOfTheCountsOrTheOption) {
    ScratchDir dir;
    expectClean(
        runTool(Args{"--seed", "1", "--csv", "run.csv", "--plot", "run.svg"} + GetParam().args,
                dir.path()));
    // The y-axis label says whether the scale is logarithmic.
    const bool logarithmic =
        readFile(dir / "run.svg").find("agents (logarithmic)") != std::string::npos;
    EXPECT_EQ(logarithmic, GetParam().logarithmic);
}

// Twenty humans alone on 100 by 100 for 750 s, growing by births until the counts span the decades
// that make the axis logarithmic by default.
const Args exploding{"--humans", "20",       "--zombies", "0",         "--width",
                     "100",      "--height", "100",       "--seconds", "750"};

INSTANTIATE_TEST_SUITE_P(
    Cases, PlotScales,
    ::testing::Values(ScaleCase{"ExplodingAuto", exploding, true},
                      ScaleCase{"ExplodingLinear", exploding + Args{"--plot-scale", "linear"},
                                false},
                      ScaleCase{"SmallAuto", {"--seconds", "30"}, false},
                      ScaleCase{"SmallLog", {"--seconds", "30", "--plot-scale", "log"}, true}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return info.param.label; });

struct Interruption {
    std::string label;
    int signal;
    int runs;  // more than one: in worker processes, which a kill of the tool must reach
};

void PrintTo(const Interruption& c, std::ostream* os) {
    *os << c.label;
}

class Interrupted : public ::testing::TestWithParam<Interruption> {};

// Ctrl-C or SIGTERM: the runs stop, and every row printed before is whole and stays in the
// file under its real name; the program then ends by that signal.
TEST_P(Interrupted, RunsKeepEveryRowTheyPrintedUnderTheirRealNames) {
    ScratchDir dir;
    const int runs = GetParam().runs;
    // Seed 6 with a million simulated seconds, so the runs are still going when the signal
    // arrives; with three runs the seeds are 6, 7 and 8.
    RunningTool tool = startTool({"--seed", "6", "--seconds", "1000000", "--runs",
                                  std::to_string(runs), "--csv", "run-{seed}.csv"},
                                 dir.path());
    // Waits until seed 6 has written at least five lines under its .partial name and, in a batch,
    // seed 7 has started.
    ASSERT_TRUE(eventually([&] {
        return linesOf(readFile(dir / "run-6.csv.partial")).size() >= 5 &&
               (runs == 1 || fileExists(dir / "run-7.csv.partial"));
    })) << "rows are written to NAME.partial as the run goes";
    ::kill(tool.pid(), GetParam().signal);
    const ToolRun run = tool.wait();
    EXPECT_EQ(run.signal, GetParam().signal);

    // The runs under way stop; on two cores the third never begins.
    for (int seed = 6; seed < 6 + runs; ++seed) {
        const std::string name = "run-" + std::to_string(seed) + ".csv";
        SCOPED_TRACE(name);
        EXPECT_FALSE(fileExists(dir / (name + ".partial")));
        // A seed beyond 7 may not have begun before the stop; if so, it has no file to check.
        if (seed > 7 && !fileExists(dir / name))
            continue;
        const std::string kept = readFile(dir / name);
        ASSERT_FALSE(kept.empty());
        ASSERT_EQ(kept.back(), '\n') << "no half-written row";
        // The kept rows without the header.
        const std::size_t rows = linesOf(kept).size() - 1;
        if (rows < 1)
            continue;
        // The same seed run to the last kept row prints exactly those rows.
        ScratchDir other;
        // At the default row every second, rows kept at 0 … rows−1 seconds come from --seconds
        // rows−1: five kept rows, at 0 to 4 s, are repeated by --seconds 4.
        expectClean(runTool({"--seed", std::to_string(seed), "--seconds", std::to_string(rows - 1),
                             "--csv", "run.csv"},
                            other.path()));
        EXPECT_EQ(readFile(other / "run.csv"), kept);
    }
    // At most one file per run: each kept CSV under its real name and nothing else.
    EXPECT_LE(filesIn(dir.path()).size(), static_cast<std::size_t>(runs)) << "no other file";
}

// The third case sends SIGTERM to a batch of three runs, so the signal must reach the worker
// processes too.
INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         ::testing::Values(Interruption{"Sigint", SIGINT, 1},
                                           Interruption{"Sigterm", SIGTERM, 1},
                                           Interruption{"SigtermToABatch", SIGTERM, 3}),
                         [](const ::testing::TestParamInfo<Interruption>& info) {
                             return info.param.label;
                         });

}  // namespace
