#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/sim/ToolProcess.h"

namespace {

// The observed outbreak: a run whose seed the calibrations do not use, with rising_delay 8 and
// human.strength 10. Its humans are all dead within 40 s, the zombies' curve rising with the
// risings.
const Args population{"--humans", "60", "--zombies", "20"};
const double truthDelay = 8.0;
const double truthStrength = 10.0;

std::string makeObserved(const ScratchDir& dir) {
    const ToolRun run =
        runTool(population + Args{"--seed", "777", "--seconds", "40", "--every", "2", "--set",
                                  "rising_delay=8", "--set", "human.strength=10", "--csv",
                                  "observed.csv", "--quiet"},
                dir.path());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return dir / "observed.csv";
}

const Args fitted{"calibrate",
                  "--observed",
                  "observed.csv",
                  "--fit",
                  "living_humans_gender0,living_humans_gender1,living_zombies,dead_awaiting_rising",
                  "--vary",
                  "rising_delay=1:30",
                  "--vary",
                  "human.strength=2:40"};

// A posterior_summary.csv row's fields by column: parameter, prior_low, prior_high, mean, sd,
// median, low50, high50, low90, high90.
std::vector<std::string> summaryRow(const std::string& folder, const std::string& parameter) {
    for (const std::string& line : linesOf(readFile(folder + "/posterior_summary.csv"))) {
        const std::vector<std::string> fields = fieldsOf(line);
        if (!fields.empty() && fields[0] == parameter)
            return fields;
    }
    return {};
}

// Waits, up to two minutes of a loaded machine, for the condition.
bool waitFor(const std::function<bool()>& condition) {
    for (int tries = 0; tries < 12000 && !condition(); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return condition();
}

// On the model, a synthetic truth: the 90% credible interval of each parameter fitted
// covers the value the observations were made with, and is much narrower than the prior.
TEST(Calibrate, RecoversTheParametersOfAHiddenRun) {
    ScratchDir dir;
    makeObserved(dir);
    const ToolRun run =
        runTool(fitted + population +
                    Args{"--particles", "40", "--generations", "4", "--seed", "5", "--out", "fit"},
                dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find("stopped after generation 3: the most generations, 4, have run"),
              std::string::npos)
        << run.err;
    struct Truth {
        std::string parameter;
        double value;
        double priorWidth;
    };
    for (const Truth& truth :
         {Truth{"rising_delay", truthDelay, 29.0}, Truth{"human.strength", truthStrength, 38.0}}) {
        const std::vector<std::string> row = summaryRow(dir / "fit", truth.parameter);
        ASSERT_EQ(row.size(), 10u) << truth.parameter;
        const double low90 = std::strtod(row[8].c_str(), nullptr);
        const double high90 = std::strtod(row[9].c_str(), nullptr);
        EXPECT_LE(low90, truth.value) << truth.parameter;
        EXPECT_GE(high90, truth.value) << truth.parameter;
        EXPECT_LT(high90 - low90, 0.6 * truth.priorWidth) << truth.parameter;
        EXPECT_NE(run.out.find(truth.parameter + ": median"), std::string::npos) << run.out;
    }
    // The posterior is the last generation of particles.csv, a row per particle.
    const std::vector<std::string> posterior = linesOf(readFile(dir / "fit/posterior.csv"));
    ASSERT_EQ(posterior.size(), 41u);
    EXPECT_EQ(posterior[0], "particle,weight,rising_delay,human.strength,distance,seed");
    EXPECT_EQ(linesOf(readFile(dir / "fit/particles.csv")).size(), 1u + 4u * 40u);
    EXPECT_EQ(linesOf(readFile(dir / "fit/generations.csv")).size(), 1u + 4u);
}

// The middle of an odd number of values.
double middle(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Every particle is the run `dreadmoor-sim --seed SEED --set NAME=VALUE` makes with its row's
// values: re-run so, generation 0's five runs give back each particle's distance, the
// Euclidean one over the fitted columns at the observed times, each divided by its median
// absolute deviation over the five.
TEST(Calibrate, EveryParticleIsReRunByTheTool) {
    ScratchDir dir;
    makeObserved(dir);
    const ToolRun run = runTool(
        Args{"calibrate", "--observed", "observed.csv", "--fit", "living_zombies,human_deaths",
             "--vary", "rising_delay=1:30", "--vary", "human.strength=2:40", "--particles", "5",
             "--generations", "1", "--seed", "4294967293", "--quiet", "--out", "fit"} +
            population,
        dir.path());
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<std::string> observed = linesOf(readFile(dir / "observed.csv"));
    const std::vector<std::string> particles = linesOf(readFile(dir / "fit/particles.csv"));
    ASSERT_EQ(particles.size(), 6u);
    ASSERT_EQ(particles[0], "generation,particle,weight,rising_delay,human.strength,distance,seed");
    const std::size_t columns[] = {4, 8};  // living_zombies, human_deaths
    std::vector<std::vector<double>> statistics;
    for (std::size_t p = 1; p < particles.size(); ++p) {
        const std::vector<std::string> row = fieldsOf(particles[p]);
        const std::string csv = "rerun" + row[1] + ".csv";
        const ToolRun rerun =
            runTool(population + Args{"--seed", row[6], "--seconds", "40", "--every", "2", "--set",
                                      "rising_delay=" + row[3], "--set", "human.strength=" + row[4],
                                      "--csv", csv, "--quiet"},
                    dir.path());
        ASSERT_EQ(rerun.exitStatus, 0) << rerun.err;
        const std::vector<std::string> rows = linesOf(readFile(dir / csv));
        ASSERT_EQ(rows.size(), observed.size());
        std::vector<double> x;
        for (const std::size_t column : columns) {
            for (std::size_t i = 1; i < rows.size(); ++i)
                x.push_back(std::strtod(fieldsOf(rows[i])[column].c_str(), nullptr));
        }
        statistics.push_back(x);
    }
    std::vector<double> y;
    for (const std::size_t column : columns) {
        for (std::size_t i = 1; i < observed.size(); ++i)
            y.push_back(std::strtod(fieldsOf(observed[i])[column].c_str(), nullptr));
    }
    std::vector<double> scales;
    for (std::size_t k = 0; k < y.size(); ++k) {
        std::vector<double> values;
        for (const std::vector<double>& x : statistics)
            values.push_back(x[k]);
        const double centre = middle(values);
        for (double& value : values)
            value = std::fabs(value - centre);
        scales.push_back(middle(values));
    }
    for (std::size_t p = 0; p < statistics.size(); ++p) {
        double sum = 0.0;
        for (std::size_t k = 0; k < y.size(); ++k) {
            if (scales[k] > 0.0)
                sum += std::pow((statistics[p][k] - y[k]) / scales[k], 2.0);
        }
        const double recorded = std::strtod(fieldsOf(particles[p + 1])[5].c_str(), nullptr);
        EXPECT_NEAR(std::sqrt(sum), recorded, 1e-9 * recorded) << particles[p + 1];
        // Simulation s runs with seed --seed + s, modulo 2^32.
        EXPECT_EQ(fieldsOf(particles[p + 1])[6],
                  std::to_string((4294967293ULL + p) % 4294967296ULL));
    }
    // The posterior predictive check is over the same runs: with five particles of equal
    // weight, the weighted median is the middle one and the 5% and 95% quantiles (Hazen's,
    // at 0.1 and 0.9 the first and last) are the smallest and largest.
    const std::vector<std::string> predictive = linesOf(readFile(dir / "fit/predictive.csv"));
    ASSERT_EQ(predictive.size(), 1u + y.size());
    EXPECT_EQ(predictive[0], "time_s,column,observed,median,low90,high90");
    for (std::size_t k = 0; k < y.size(); ++k) {
        const std::vector<std::string> row = fieldsOf(predictive[1 + k]);
        ASSERT_EQ(row.size(), 6u) << predictive[1 + k];
        const std::size_t times = observed.size() - 1;
        EXPECT_EQ(row[0], fieldsOf(observed[1 + k % times])[0].substr(0, row[0].size()));
        EXPECT_EQ(row[1], k < times ? "living_zombies" : "human_deaths");
        std::vector<double> values;
        for (const std::vector<double>& x : statistics)
            values.push_back(x[k]);
        EXPECT_EQ(std::strtod(row[2].c_str(), nullptr), y[k]) << predictive[1 + k];
        EXPECT_EQ(std::strtod(row[3].c_str(), nullptr), middle(values)) << predictive[1 + k];
        EXPECT_EQ(std::strtod(row[4].c_str(), nullptr),
                  *std::min_element(values.begin(), values.end()))
            << predictive[1 + k];
        EXPECT_EQ(std::strtod(row[5].c_str(), nullptr),
                  *std::max_element(values.begin(), values.end()))
            << predictive[1 + k];
    }
}

// Without gnuplot the tables are still written, the posterior's runs among them; the pictures
// are left out with a note.
TEST(Calibrate, WithoutGnuplotWritesTheTablesAndSaysSo) {
    ScratchDir dir;
    makeObserved(dir);
    ToolSetup setup;
    const std::string emptyPath = dir / "no-programs-here";
    setup.path = &emptyPath;
    const ToolRun run =
        runTool(Args{"calibrate", "--observed", "observed.csv", "--fit", "living_zombies",
                     "--vary", "rising_delay=1:30", "--particles", "5", "--generations", "1",
                     "--quiet", "--out", "fit"} +
                    population,
                dir.path(), setup);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find("the pictures of fit need gnuplot"), std::string::npos) << run.err;
    EXPECT_EQ(filesIn(dir / "fit"),
              (std::vector<std::string>{"answers.log", "calibration.txt", "generations.csv",
                                        "particles.csv", "posterior.csv", "posterior_summary.csv",
                                        "predictive.csv", "state.txt", "timings.csv"}));
}

// A plain table of time_s and the columns fitted is the population CSV's curve: the same
// calibration from either, living_humans being the sum of the genders' columns.
TEST(Calibrate, TakesAPlainTableAsThePopulationCsv) {
    ScratchDir dir;
    makeObserved(dir);
    std::string plain = "time_s,living_zombies,living_humans\n";
    for (const std::string& line : linesOf(readFile(dir / "observed.csv"))) {
        const std::vector<std::string> f = fieldsOf(line);
        if (f[0] != "time_s")
            plain +=
                f[0] + "," + f[4] + "," + std::to_string(std::stol(f[2]) + std::stol(f[3])) + "\n";
    }
    writeFile(dir / "plain.csv", plain);
    for (const char* observed : {"observed.csv", "plain.csv"}) {
        const ToolRun run = runTool(
            Args{"calibrate", "--observed", observed, "--fit", "living_humans,living_zombies",
                 "--vary", "rising_delay=1:30", "--particles", "10", "--generations", "2",
                 "--quiet", "--out", std::string("from-") + observed} +
                population,
            dir.path());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
    }
    EXPECT_EQ(readFile(dir / "from-plain.csv/particles.csv"),
              readFile(dir / "from-observed.csv/particles.csv"));
    EXPECT_EQ(linesOf(readFile(dir / "from-plain.csv/particles.csv")).size(), 21u);
    // One parameter has no pairs to draw: no picture of an empty grid.
    const std::vector<std::string> files = filesIn(dir / "from-plain.csv");
    for (const char* picture : {"marginals.png", "marginals.svg", "predictive.png", "predictive.svg"})
        EXPECT_NE(std::find(files.begin(), files.end(), picture), files.end()) << picture;
    for (const std::string& name : files)
        EXPECT_EQ(name.rfind("pairs", 0), std::string::npos) << name;
}

// Stopped by kill -9 anywhere (in the middle of a generation or between two), then by
// Ctrl-C, a calibration goes on with --resume and ends with the files of one never stopped.
TEST(Calibrate, ResumesToTheFilesOfOneNeverStopped) {
    ScratchDir dir;
    makeObserved(dir);
    const Args calibration = fitted + population + Args{"--particles", "20", "--generations", "4",
                                                        "--seed",      "9",  "--quiet"};
    const ToolRun whole = runTool(calibration + Args{"--out", "whole"}, dir.path());
    ASSERT_EQ(whole.exitStatus, 0) << whole.err;

    std::random_device entropy;
    std::mt19937 pick(entropy());
    const std::string answers = dir / "stopped/answers.log";
    const std::string particles = dir / "stopped/particles.csv";
    struct Stop {
        int signal;
        std::function<bool()> when;
    };
    // Some answers into generation 0; then a random generation under way; then Ctrl-C.
    const std::size_t answersBefore = std::uniform_int_distribution<std::size_t>(1, 19)(pick);
    const std::size_t generations = std::uniform_int_distribution<std::size_t>(1, 2)(pick);
    const std::vector<Stop> stops = {
        {SIGKILL, [&] { return linesOf(readFile(answers)).size() >= answersBefore; }},
        {SIGKILL, [&] { return linesOf(readFile(particles)).size() >= 1 + 20 * generations; }},
        {SIGINT, [&] { return !linesOf(readFile(answers)).empty(); }},
    };
    Args resume;
    for (const Stop& stop : stops) {
        RunningTool tool = startTool(calibration + Args{"--out", "stopped"} + resume, dir.path());
        ASSERT_TRUE(waitFor(stop.when));
        ::kill(tool.pid(), stop.signal);
        EXPECT_EQ(tool.wait().signal, stop.signal);
        resume = {"--resume"};
    }
    const ToolRun resumed = runTool(calibration + Args{"--out", "stopped", "--resume"}, dir.path());
    ASSERT_EQ(resumed.exitStatus, 0) << resumed.err;
    for (const char* file :
         {"particles.csv", "posterior.csv", "posterior_summary.csv", "generations.csv", "state.txt",
          "predictive.csv", "marginals.svg", "pairs.svg", "predictive.svg"}) {
        EXPECT_EQ(readFile(dir / ("stopped/" + std::string(file))),
                  readFile(dir / ("whole/" + std::string(file))))
            << file;
    }
    for (const std::string& name : filesIn(dir / "stopped"))
        EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    EXPECT_EQ(linesOf(readFile(dir / "stopped/timings.csv")).size(), 1u + 4u);
}

// Stopping rules only cut the one sequence of generations short: a calibration ended by
// them goes on with --resume and other rules, larger or smaller, as if it had had those from
// the start, a generation that a budget abandoned included.
TEST(Calibrate, GoesOnWithLaterStoppingRules) {
    ScratchDir dir;
    makeObserved(dir);
    const Args calibration =
        fitted + population + Args{"--particles", "10", "--seed", "2", "--quiet"};
    ASSERT_EQ(
        runTool(calibration + Args{"--generations", "4", "--out", "whole"}, dir.path()).exitStatus,
        0);
    const ToolRun first =
        runTool(calibration + Args{"--budget", "25", "--out", "grown"}, dir.path());
    ASSERT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_NE(first.err.find("the budget of 25 simulations ran out"), std::string::npos)
        << first.err;
    EXPECT_NE(readFile(dir / "grown/generations.csv").find(",no\n"), std::string::npos);
    // Resumed with a smaller budget, the answers logged beyond it are left out.
    // The answers come in the order the simulations end: here the latest proposals first.
    std::filesystem::copy(dir / "grown", dir / "shrunk");
    std::vector<std::string> answers = linesOf(readFile(dir / "shrunk/answers.log"));
    ASSERT_GT(answers.size(), 10u) << "answers beyond a budget of 20";
    std::string reversed;
    for (auto line = answers.rbegin(); line != answers.rend(); ++line)
        reversed += *line + "\n";
    writeFile(dir / "shrunk/answers.log", reversed);
    ASSERT_EQ(
        runTool(calibration + Args{"--budget", "20", "--out", "small"}, dir.path()).exitStatus, 0);
    const ToolRun shrunk =
        runTool(calibration + Args{"--budget", "20", "--out", "shrunk", "--resume"}, dir.path());
    ASSERT_EQ(shrunk.exitStatus, 0) << shrunk.err;
    for (const char* file : {"particles.csv", "generations.csv", "state.txt"}) {
        EXPECT_EQ(readFile(dir / ("shrunk/" + std::string(file))),
                  readFile(dir / ("small/" + std::string(file))))
            << file;
    }

    const ToolRun grown =
        runTool(calibration + Args{"--generations", "4", "--out", "grown", "--resume"}, dir.path());
    ASSERT_EQ(grown.exitStatus, 0) << grown.err;
    for (const char* file : {"particles.csv", "generations.csv", "state.txt"}) {
        EXPECT_EQ(readFile(dir / ("grown/" + std::string(file))),
                  readFile(dir / ("whole/" + std::string(file))))
            << file;
    }
}

// Bad input gets one line and status 2, and no folder is begun.
TEST(Calibrate, RefusesBadInputWithOneLine) {
    ScratchDir dir;
    makeObserved(dir);
    const std::string observed = readFile(dir / "observed.csv");
    const std::string header = linesOf(observed)[0] + "\n";
    writeFile(dir / "letters.csv", header + "0.000000,80,30,30,20,0,0,0,0,x\n");
    writeFile(dir / "backwards.csv", header +
                                         "2.000000,80,30,30,20,0,0,0,0,0\n"
                                         "0.000000,80,30,30,20,0,0,0,0,0\n");
    writeFile(dir / "short.csv", header + "0.000000,80,30,30,20,0,0,0,0\n");
    writeFile(dir / "other.csv", "time_s,humans\n0,1\n");
    writeFile(dir / "late.csv", "time_s,living_zombies\n0,1\n100000000000000000000,1\n");
    writeFile(dir / "untimed.csv", "t,living_zombies\n0,1\n");
    writeFile(dir / "zombies.csv", "time_s,living_zombies\n0,1\n");
    ::mkfifo((dir / "fifo.csv").c_str(), 0644);
    const Args ends{"--generations", "2", "--particles", "4"};
    const Args base =
        Args{"calibrate", "--fit", "living_zombies", "--vary", "rising_delay=1:30"} + ends;
    struct Refused {
        Args args;
        std::string says;
    };
    for (const Refused& c : {
             Refused{base + Args{"--observed", "observed.csv", "--fit", "zombies"},
                     "is given more than once"},
             Refused{Args{"calibrate", "--observed", "observed.csv", "--fit", "zombies", "--vary",
                          "rising_delay=1:30", "--generations", "2"},
                     "--fit 'zombies' is not a column that can be fitted"},
             Refused{Args{"calibrate", "--observed", "observed.csv", "--fit", "time_s", "--vary",
                          "rising_delay=1:30", "--generations", "2"},
                     "--fit 'time_s' is not a column"},
             Refused{Args{"calibrate", "--observed", "observed.csv", "--fit",
                          "living_zombies,living_zombies", "--vary", "rising_delay=1:30",
                          "--generations", "2"},
                     "--fit names living_zombies twice"},
             Refused{base + Args{"--observed", "observed.csv", "--vary", "nosuch=1:2"},
                     "--vary nosuch: no such parameter"},
             Refused{base + Args{"--observed", "observed.csv", "--vary", "reach=5:1"},
                     "must have LOW below HIGH"},
             Refused{base + Args{"--observed", "observed.csv", "--set", "rising_delay=3"},
                     "a parameter is either fixed or fitted"},
             Refused{base + Args{"--observed", "observed.csv", "--humans", "10,20"},
                     "--humans has 2 values"},
             Refused{base + Args{"--observed", "observed.csv", "--dt", "0.3"},
                     "not a whole number of steps of --dt"},
             Refused{base + Args{"--observed", "observed.csv", "--vary", "dt=0.01:0.1"},
                     "--vary dt: the runs are compared at the observed times"},
             Refused{base + Args{"--observed", "observed.csv", "--seconds", "1e300"},
                     "--seconds makes the runs longer than"},
             Refused{base + Args{"--observed", "late.csv"}, "steps of --dt a run may take"},
             Refused{base + Args{"--observed", "observed.csv", "--seconds", "10"},
                     "--seconds ends the runs before the last observed time"},
             Refused{base + Args{"--observed", "observed.csv", "--min-acceptance", "1.5"},
                     "--min-acceptance must be a number above 0 and at most 1"},
             Refused{Args{"calibrate", "--observed", "observed.csv", "--fit", "living_zombies",
                          "--vary", "rising_delay=1:30"},
                     "nothing would end the calibration"},
             Refused{Args{"calibrate", "--fit", "living_zombies", "--vary", "rising_delay=1:30",
                          "--generations", "2"},
                     "a calibration needs --observed"},
             Refused{base + Args{"--observed", "letters.csv"},
                     "line 2: zombie_deaths is not a number"},
             Refused{base + Args{"--observed", "backwards.csv"},
                     "line 3: time_s 0.000000 does not come after"},
             Refused{base + Args{"--observed", "short.csv"}, "line 2: 9 fields, not 10"},
             Refused{base + Args{"--observed", "other.csv"}, "other.csv: its header has 'humans'"},
             Refused{base + Args{"--observed", "untimed.csv"},
                     "untimed.csv: does not start with the header"},
             Refused{Args{"calibrate", "--observed", "zombies.csv", "--fit", "human_deaths",
                          "--vary", "rising_delay=1:30", "--generations", "2"},
                     "--fit human_deaths: --observed zombies.csv has no such column"},
             Refused{base + Args{"--observed", "fifo.csv"}, "fifo.csv: is not a regular file"},
             Refused{base + Args{"--observed", "missing.csv"}, "missing.csv: cannot be opened"},
         }) {
        const ToolRun run = runTool(c.args + Args{"--out", "never"}, dir.path());
        EXPECT_EQ(run.exitStatus, 2) << c.says;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("dreadmoor-sim calibrate: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_FALSE(fileExists(dir / "never")) << c.says;
    }

    // A folder that holds a calibration: refused without --resume, and with --resume when
    // the calibration there is another one; what it holds stays as it was.
    const Args done = base + Args{"--observed", "observed.csv", "--out", "done", "--quiet"};
    ASSERT_EQ(runTool(done, dir.path()).exitStatus, 0);
    const std::string posterior = readFile(dir / "done/posterior.csv");
    for (const Refused& c :
         {Refused{done, "holds a calibration: add --resume"},
          Refused{done + Args{"--resume", "--humans", "50"}, "is another calibration's"},
          Refused{done + Args{"--resume", "--seed", "2"}, "belongs to another calibration"}}) {
        const ToolRun run = runTool(c.args, dir.path());
        EXPECT_EQ(run.exitStatus, 2) << c.says;
        EXPECT_EQ(linesOf(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    EXPECT_EQ(readFile(dir / "done/posterior.csv"), posterior);
}

}  // namespace
