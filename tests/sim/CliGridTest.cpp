/*
 * Checks the grid command against the single-run command by running both as child processes and
 * comparing what each prints or writes. Each grid run must match a single run with the same
 * values, whether read from stdout without --out or from the folder's tables with it. afterFields
 * and keyOf split a CSV row into the seven-field key that leads every row of runs.csv, series.csv
 * and events.csv, and the text after it. Other tests cover a missing gnuplot, the pictures'
 * layout, a bad --out, and the worker count when the tool starts pinned to one core.
 */
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/sim/ToolProcess.h"

namespace {

// A grid's runs come numbered setting by setting, the last option fastest and the seeds
// inside, and each is the run that the single-run command gives with its values.
TEST(CliGrid, RunsAreNumberedAndEachIsItsSingleRun) {
    ScratchDir dir;
    const Args common{"--seconds", "40", "--width", "400", "--height", "300", "--seed", "8"};
    const ToolRun grid = runTool(
        common + Args{"--humans", "40,60", "--dt", "0.05:0.1:0.05", "--runs", "2"}, dir.path());
    EXPECT_EQ(grid.exitStatus, 0) << grid.err;
    EXPECT_EQ(grid.err, "");
    const std::vector<std::string> lines = linesOf(grid.out);
    // Two humans values, the dt range 0.05:0.1:0.05 (0.05 and 0.1) and two runs make 2 × 2 × 2 = 8
    // lines. The nested loops below walk them in that order, with the seed innermost.
    ASSERT_EQ(lines.size(), 8u) << grid.out;
    int run = 0;
    for (const char* humans : {"40", "60"}) {
        for (const char* dt : {"0.05", "0.1"}) {
            for (const char* seed : {"8", "9"}) {
                Args single = common + Args{"--humans", humans, "--dt", dt, "--csv", "/dev/null"};
                // Index 7 is the value after --seed in common, so this swaps seed 8 for 9 while
                // keeping every other value.
                single[7] = seed;
                const ToolRun alone = runTool(single, dir.path());
                ASSERT_EQ(alone.exitStatus, 0) << alone.err;
                // linesOf drops the newline that ends the single run's output, so it is added
                // back. The grid also names zombies 20, which neither command sets.
                EXPECT_EQ(lines[static_cast<std::size_t>(run)] + "\n",
                          "run " + std::to_string(run) + " (width 400, height 300, humans " +
                              humans + ", dt " + dt + ", zombies 20), " + alone.out);
                ++run;
            }
        }
    }
    // The single runs write their CSV to /dev/null, so none of the eight commands leaves a file
    // behind.
    EXPECT_TRUE(filesIn(dir.path()).empty()) << "a grid without --out writes no file";
}

// The text after the first n fields of a row.
std::string afterFields(const std::string& row, int n) {
    // Each pass jumps past the next comma. For example, afterFields("a,b,c", 2) moves at to 2 and
    // then 4, giving "c".
    std::string::size_type at = 0;
    for (int i = 0; i < n; ++i)
        at = row.find(',', at) + 1;
    return row.substr(at);
}

// The run's number, seed and parameters that lead a row of either table.
std::string keyOf(const std::string& row) {
    // Keeps the seven key fields and the comma after them. For "3,2,0.05,35,30,1024,768,zombies,…"
    // it gives "3,2,0.05,35,30,1024,768,".
    return row.substr(0, row.size() - afterFields(row, 7).size());
}

// The folder's tables hold every run: series.csv is each single run's CSV, row for row, led
// by the run's key, events.csv its event log in the same way, and runs.csv says how each
// ended, as its summary line does, with the epidemic measures of its --epi file.
TEST(CliGrid, OutFolderHoldsEveryRunAsItsSingleRun) {
    ScratchDir dir;
    // Within 300 s these runs end every way: won by either side, undecided, at the limit.
    const Args common{"--seconds", "300", "--every", "5", "--max-agents", "95"};
    // Two dt values, zombies 20:30:10 (20 and 30) and two runs make eight runs in four settings.
    // Hence 9 lines in runs.csv and 5 in summary.csv.
    const ToolRun grid = runTool(common + Args{"--seed", "1", "--dt", "1/60,0.05", "--zombies",
                                               "20:30:10", "--runs", "2", "--out", "exp"},
                                 dir.path());
    ASSERT_EQ(grid.exitStatus, 0) << grid.err;
    // Run 2 is the first run of the second setting and reuses seed 1, so only the run number tells
    // it apart from run 0.
    EXPECT_NE(grid.err.find("dreadmoor-sim: run 2, seed 1: stopped at"), std::string::npos)
        << "a note names the run, since settings share seeds: " << grid.err;
    EXPECT_EQ(filesIn(dir / "exp"),
              (std::vector<std::string>{
                  "epidemics.png", "epidemics.svg", "events.csv", "experiment.txt",
                  "generations.png", "generations.svg", "linelist-contacts.csv", "linelist.csv",
                  "outcomes.png", "outcomes.svg", "populations.png", "populations.svg", "rt.csv",
                  "runs.csv", "series.csv", "summary.csv", "timings.csv"}))
        << "the tables and the pictures, and no file of the runs' own rows any more";
    for (const char* picture :
         {"outcomes.png", "populations.png", "generations.png", "epidemics.png"})
        EXPECT_EQ(readFile(dir / ("exp/" + std::string(picture))).substr(1, 3), "PNG") << picture;
    for (const char* picture :
         {"outcomes.svg", "populations.svg", "generations.svg", "epidemics.svg"})
        EXPECT_NE(readFile(dir / ("exp/" + std::string(picture))).find("</svg>"), std::string::npos)
            << picture;
    const std::vector<std::string> summary = linesOf(readFile(dir / "exp/summary.csv"));
    ASSERT_EQ(summary.size(), 5u) << "a row per setting";
    // The first and last settings, in grid order: dt 1/60 written as a decimal, the default 35
    // humans, then zombies and the 1024 by 768 default area.
    EXPECT_EQ(summary[1].rfind("0.016666666666666666,35,20,1024,768,2,", 0), 0u) << summary[1];
    EXPECT_EQ(summary[4].rfind("0.05,35,30,1024,768,2,", 0), 0u) << summary[4];
    const std::vector<std::string> runs = linesOf(readFile(dir / "exp/runs.csv"));
    const std::vector<std::string> series = linesOf(readFile(dir / "exp/series.csv"));
    ASSERT_EQ(runs.size(), 9u);
    EXPECT_EQ(runs[0],
              "run,seed,dt,humans,zombies,width,height,winner,decided_at_s,end_reason,time_s,"
              "agents,living_humans_gender0,living_humans_gender1,living_zombies,"
              "dead_awaiting_rising,births,risings,human_deaths,zombie_deaths,largest_list,"
              "r_index,r_index_active,r0_mass_action,r0_mass_action_low,r0_mass_action_high,"
              "r0_mass_action_note,r_wallinga_lipsitch,r_wallinga_lipsitch_note,"
              "r_by_generation,zombies_by_generation,open_by_generation,"
              "generation_interval_s,generation_interval_sd_s,generation_interval_q1_s,"
              "generation_interval_median_s,generation_interval_q3_s,generation_pairs,"
              "generation_pairs_open,generation_pairs_undefined,serial_interval_s,"
              "serial_interval_sd_s,serial_interval_q1_s,serial_interval_median_s,"
              "serial_interval_q3_s,serial_pairs,serial_pairs_open,serial_pairs_undefined,"
              "infections,starting_humans_infected,humans_ever_alive,attack_rate,attack_rate_all,"
              "peak_time_s,peak_incidence_per_s,peak_tied_bins,peak_window_s,growth_rate_per_s,"
              "doubling_time_s,growth_start_s,growth_end_s,growth_infections,growth_note");
    const std::vector<std::string> events = linesOf(readFile(dir / "exp/events.csv"));
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0],
              "run,seed,dt,humans,zombies,width,height,step,time_s,event,agent,other,x,y");
    // nextEvent and next walk events.csv and series.csv once across all runs. Each run's rows must
    // therefore follow the previous run's, in run order.
    std::size_t nextEvent = 1;
    ASSERT_FALSE(series.empty());
    EXPECT_EQ(series[0],
              "run,seed,dt,humans,zombies,width,height,time_s,agents,living_humans_gender0,"
              "living_humans_gender1,living_zombies,dead_awaiting_rising,births,risings,"
              "human_deaths,zombie_deaths");
    std::size_t next = 1;
    int run = 0;
    std::vector<std::string> reasons, winners;
    for (const char* dt : {"1/60", "0.05"}) {
        for (const char* zombies : {"20", "30"}) {
            for (const char* seed : {"1", "2"}) {
                const std::string csv = "single-" + std::to_string(run) + ".csv";
                const std::string log = "events-" + std::to_string(run) + ".csv";
                const std::string epi = "epi-" + std::to_string(run) + ".csv";
                const ToolRun alone =
                    runTool(common + Args{"--seed", seed, "--dt", dt, "--zombies", zombies, "--csv",
                                          csv, "--events", log, "--epi", epi},
                            dir.path());
                ASSERT_EQ(alone.exitStatus, 0) << alone.err;
                const std::vector<std::string> fields = fieldsOf(runs[std::size_t(run) + 1]);
                ASSERT_EQ(fields.size(), fieldsOf(runs[0]).size()) << runs[std::size_t(run) + 1];
                // The first 21 columns run from run to largest_list. The rest must equal the
                // single run's --epi row, which starts at r_index.
                EXPECT_EQ(afterFields(runs[std::size_t(run) + 1], 21),
                          linesOf(readFile(dir / epi)).at(1));
                const std::vector<std::string> logged = linesOf(readFile(dir / log));
                for (std::size_t row = 1; row < logged.size(); ++row, ++nextEvent) {
                    ASSERT_LT(nextEvent, events.size());
                    EXPECT_EQ(afterFields(events[nextEvent], 7), logged[row]) << "run " << run;
                    EXPECT_EQ(keyOf(events[nextEvent]), keyOf(runs[std::size_t(run) + 1]));
                }
                EXPECT_EQ(fields[0], std::to_string(run));
                EXPECT_EQ(fields[1], seed);
                EXPECT_EQ(fields[4], zombies);
                // The winner and its time, and the final row, as the single run says them.
                const std::vector<std::string> rows = linesOf(readFile(dir / csv));
                EXPECT_NE(
                    alone.out.find(fields[7] == "undecided" ? "undecided" : fields[7] + " won at"),
                    std::string::npos)
                    << alone.out;
                // From time_s on, the row starts with the single run's last CSV row, whose columns
                // run from time_s to zombie_deaths.
                EXPECT_EQ(afterFields(runs[std::size_t(run) + 1], 10).rfind(rows.back(), 0), 0u);
                // largest_list must equal the agents count in the single run's final row.
                EXPECT_EQ(fields[20], fieldsOf(rows.back())[1]) << "the list never shrinks";
                reasons.push_back(fields[9]);
                winners.push_back(fields[7]);
                for (std::size_t row = 1; row < rows.size(); ++row, ++next) {
                    ASSERT_LT(next, series.size());
                    EXPECT_EQ(afterFields(series[next], 7), rows[row]) << "run " << run;
                    EXPECT_EQ(keyOf(series[next]), keyOf(runs[std::size_t(run) + 1]));
                }
                ++run;
            }
        }
    }
    // Once all eight runs are matched, both cursors must be at the end, so neither table holds
    // rows from anywhere else.
    EXPECT_EQ(next, series.size()) << "no other rows";
    EXPECT_EQ(nextEvent, events.size()) << "no other events";
    const std::vector<std::string> timings = linesOf(readFile(dir / "exp/timings.csv"));
    // One timing row per run plus the header, just as in runs.csv.
    ASSERT_EQ(timings.size(), runs.size());
    EXPECT_EQ(timings[0], "run,host,wall_s");
    for (std::size_t row = 1; row < timings.size(); ++row) {
        const std::vector<std::string> fields = fieldsOf(timings[row]);
        ASSERT_EQ(fields.size(), 3u) << timings[row];
        EXPECT_EQ(fields[0], std::to_string(row - 1));
        EXPECT_FALSE(fields[1].empty()) << "the host that ran it";
        EXPECT_GT(std::stod(fields[2]), 0.0) << timings[row];
    }
    // With --max-agents 95 and 300 s, these eight runs must end both ways and produce every
    // winner. This depends on the seeds and settings chosen.
    EXPECT_NE(std::find(reasons.begin(), reasons.end(), "agent-limit"), reasons.end())
        << "the small --max-agents stops some runs";
    EXPECT_NE(std::find(reasons.begin(), reasons.end(), "seconds"), reasons.end());
    for (const char* winner : {"humans", "zombies", "undecided"})
        EXPECT_NE(std::find(winners.begin(), winners.end(), winner), winners.end()) << winner;
}

// Without gnuplot the tables are still written; the pictures are left out with a note.
TEST(CliGrid, OutWithoutGnuplotWritesTheTablesAndSaysSo) {
    ScratchDir dir;
    ToolSetup setup;
    // The search path is set to a folder that is never created, so gnuplot cannot be found.
    // emptyPath must outlive runTool, because setup keeps only its address.
    const std::string emptyPath = dir / "no-programs-here";
    setup.path = &emptyPath;
    const ToolRun run = runTool(
        {"--seed", "1", "--seconds", "5", "--humans", "10,20", "--out", "exp"}, dir.path(), setup);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The only line on stderr is the note naming gnuplot.
    EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("gnuplot"), std::string::npos) << run.err;
    EXPECT_EQ(filesIn(dir / "exp"),
              (std::vector<std::string>{"events.csv", "experiment.txt", "linelist-contacts.csv",
                                        "linelist.csv", "rt.csv", "runs.csv", "series.csv",
                                        "summary.csv", "timings.csv"}));
}

// One case of the picture test. The name becomes the test's name, options are appended to the base
// command, and each text must appear as a whole <text> element in its picture.
struct PictureCase {
    const char* name;
    Args options;
    std::vector<std::string> outcomes, populations;  // texts each picture shows
};

// GoogleTest prints the parameter through this, so failures name the case rather than dumping its
// bytes.
void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

class Pictures : public ::testing::TestWithParam<PictureCase> {};

// The tool draws each experiment's pictures in the form that fits it: the setting's panel
// and the three outcomes as bars; a cell per setting of two options, and a panel each.
TEST_P(Pictures, FitTheExperiment) {
    ScratchDir dir;
    const ToolRun run = runTool(
        Args{"--seed", "1", "--seconds", "5", "--runs", "2", "--out", "exp"} + GetParam().options,
        dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Checks outcomes.svg and populations.svg against their own expected texts.
    for (const auto& [picture, texts] :
         {std::make_pair("outcomes.svg", GetParam().outcomes),
          std::make_pair("populations.svg", GetParam().populations)}) {
        const std::string svg = readFile(dir / ("exp/" + std::string(picture)));
        for (const std::string& text : texts)
            EXPECT_NE(svg.find("<text>" + text + "</text>"), std::string::npos)
                << picture << ": " << text;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Pictures,
    ::testing::Values(
        PictureCase{"OneSetting",
                    {},
                    {"humans won", "zombies won", "neither won (undecided or nobody left)"},
                    {"dt 1/60, humans 35, zombies 20, width 1024, height 768", "humans, median"}},
        PictureCase{"TwoOptions",
                    {"--dt", "1/60,0.05", "--zombies", "10,20,30"},
                    {"share of runs won by zombies", "1/60", "0.05", "10", "20", "30"},
                    {"dt 1/60, zombies 10", "dt 1/60, zombies 30", "dt 0.05, zombies 20",
                     "zombies, 10-90% of runs"}}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

TEST(CliGrid, OutMustBeAFolderThatCanBeMade) {
    ScratchDir dir;
    writeFile(dir / "file", "x");
    // One path is an existing file and one has a missing parent. Each must be refused with status
    // 2 and a single stderr line naming --out.
    for (const std::string& out : {dir / "file", dir / "no/such/folder"}) {
        const ToolRun run = runTool({"--seed", "1", "--seconds", "1", "--out", out}, dir.path());
        EXPECT_EQ(run.exitStatus, 2) << out;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find("--out"), std::string::npos) << run.err;
    }
    // Neither refusal may create anything, including the no/ folder.
    EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"file"}));
}

}  // namespace

namespace {

// The worker processes the tool has now.
std::size_t workersOf(int pid) {
    // Each child PID listed for the main thread is followed by a space, so counting spaces counts
    // the children alive at that moment.
    const std::string children =
        readFile("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    return static_cast<std::size_t>(std::count(children.begin(), children.end(), ' '));
}

// Runs the tool on the one core that this process keeps for the while.
class OneCore {
public:
    // Saves the calling thread's CPU set, then pins it to the lowest CPU in that set. A process
    // started while pinned inherits that one CPU.
    OneCore() {
        ::sched_getaffinity(0, sizeof before_, &before_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (std::size_t cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &before_)) {
                CPU_SET(cpu, &one);
                break;
            }
        }
        ::sched_setaffinity(0, sizeof one, &one);
    }
    // Gives the test process back the CPUs it had before.
    ~OneCore() { ::sched_setaffinity(0, sizeof before_, &before_); }

private:
    cpu_set_t before_;
};

}  // namespace

// A batch starts a worker per core it may use: on a cluster's node, the cores the scheduler
// allots to the task, not all the machine's.
TEST(CliGrid, WorkersAreAsManyAsTheCoresAllotted) {
    ScratchDir dir;
    // OneCore lives only while the tool is being started. The tool is started pinned, and this
    // process gets its CPUs back right after.
    RunningTool tool = [&] {
        OneCore oneCore;
        return startTool(
            {"--seed", "1", "--runs", "4", "--dt", "0.05", "--seconds", "1400", "--out", "exp"},
            dir.path());
    }();
    // --seconds 1400 keeps the batch running long enough to see its workers. The test first waits
    // until one appears.
    ASSERT_TRUE(eventually([&] { return workersOf(tool.pid()) > 0; }));
    std::size_t most = 0;
    // Twenty looks, 20 ms apart, record the most workers seen at once, which must be one for one
    // core.
    for (int look = 0; look < 20; ++look) {
        most = std::max(most, workersOf(tool.pid()));
        ::usleep(20000);
    }
    EXPECT_EQ(most, 1u);
}
