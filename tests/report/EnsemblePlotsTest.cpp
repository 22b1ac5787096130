#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "output/gnuplot/Plot.h"
#include "report/EnsemblePlots.h"

namespace {

GridAxis axis(const GridParameter* parameter, const std::vector<std::string>& texts) {
    GridAxis made;
    made.parameter = parameter;
    for (const std::string& text : texts) {
        const std::string::size_type slash = text.find('/');
        const double value = slash == std::string::npos ? std::stod(text)
                                                        : std::stod(text.substr(0, slash)) /
                                                              std::stod(text.substr(slash + 1));
        made.values.push_back({text, value});
    }
    return made;
}

// A plan as the command line makes it: the options given, then the others with one value.
RunPlan planOf(std::vector<GridAxis> given, long long runs) {
    for (const GridParameter& p : standardGridParameters().all()) {
        const bool named = std::any_of(given.begin(), given.end(),
                                       [&p](const GridAxis& a) { return a.parameter == &p; });
        if (named || !p.alwaysInTables)
            continue;
        given.push_back(axis(&p, {p.fallback}));
    }
    return RunPlan(given, runs);
}

class Folder {
public:
    Folder() {
        char name[] = "/tmp/ensemble-plots-XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~Folder() { std::filesystem::remove_all(path_); }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of text an SVG shows.
std::vector<std::string> textsOf(const std::string& svg) {
    const std::string open = "<text>", close = "</text>";
    std::vector<std::string> texts;
    for (std::string::size_type at = svg.find(open); at != std::string::npos;
         at = svg.find(open, at)) {
        at += open.size();
        const std::string::size_type end = svg.find(close, at);
        const std::string::size_type tag = svg.find('<', at);
        if (end != std::string::npos && tag == end)
            texts.push_back(svg.substr(at, end - at));
    }
    return texts;
}

long long countOf(const std::vector<std::string>& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text);
}

// How a synthetic run of a setting ends: by setting and repetition, humans win some, neither
// side a few, the zombies the rest, so that every setting's shares differ.
Winner winnerOf(long long setting, long long repetition) {
    if (repetition < setting % 4)
        return Winner::humans;
    if (repetition == 9 && setting % 2 == 1)
        return Winner::undecided;
    return Winner::zombies;
}

std::vector<RunOutcome> outcomesOf(const RunPlan& plan) {
    std::vector<RunOutcome> outcomes;
    for (long long run = 0; run < plan.runs(); ++run) {
        RunOutcome outcome;
        outcome.run = run;
        outcome.winner = winnerOf(plan.settingOf(run), run % plan.repetitions());
        outcomes.push_back(outcome);
    }
    return outcomes;
}

// series.csv of runs whose living humans and zombies at each second are counts(setting,
// repetition, second); a setting's runs last seconds(setting).
void writeSeries(const std::string& path, const RunPlan& plan,
                 const std::function<std::pair<int, int>(long long, long long, int)>& counts,
                 const std::function<int(long long)>& seconds) {
    std::ofstream out(path);
    out << "run,seed,dt,humans,zombies,width,height,time_s,agents,living_humans_gender0,"
           "living_humans_gender1,living_zombies,dead_awaiting_rising,births,risings,"
           "human_deaths,zombie_deaths\n";
    for (long long run = 0; run < plan.runs(); ++run) {
        const long long setting = plan.settingOf(run);
        for (int t = 0; t <= seconds(setting); ++t) {
            const std::pair<int, int> living = counts(setting, run % plan.repetitions(), t);
            out << run << ",1,0.1,35,20,1024,768," << t << "," << living.first + living.second
                << "," << living.first - living.first / 2 << "," << living.first / 2 << ","
                << living.second << ",0,0,0,0,0\n";
        }
    }
}

struct Shape {
    const char* name;
    std::vector<GridAxis> axes;
    OutcomeChart chart;
    int rows, columns;
    std::vector<std::string> outcomeTexts;  // shown in outcomes.svg
    std::vector<std::string> panelTitles;   // each once in populations.svg
};

void PrintTo(const Shape& shape, std::ostream* os) {
    *os << shape.name;
}

// Panel titles of the settings of a dt × humans grid, in setting order.
std::vector<std::string> titlesOf(const std::vector<std::string>& first,
                                  const std::vector<std::string>& second,
                                  const std::vector<std::string>& third = {""}) {
    std::vector<std::string> titles;
    for (const std::string& a : first)
        for (const std::string& b : second)
            for (const std::string& c : third)
                titles.push_back(a + (b.empty() ? "" : ", " + b) + (c.empty() ? "" : ", " + c));
    return titles;
}

class Pictures : public ::testing::TestWithParam<Shape> {};

// Each shape of experiment gets pictures that a person can read: a panel per setting with
// its title, and the outcomes in the form that fits the options varied, the runs neither side
// won among them.
TEST_P(Pictures, AreDrawnInTheFormThatFitsTheShape) {
    const Shape& shape = GetParam();
    const RunPlan plan = planOf(shape.axes, 10);
    EXPECT_EQ(outcomeChartOf(plan), shape.chart);
    const PanelGrid grid = panelGridOf(plan, plan.settings());
    EXPECT_EQ(grid.rows, shape.rows);
    EXPECT_EQ(grid.columns, shape.columns);

    Folder folder;
    writeSeries(
        folder / "series.csv", plan,
        [](long long setting, long long repetition, int t) {
            return std::make_pair(std::max(0, 30 - t * static_cast<int>(setting % 5 + 1)),
                                  20 + t + static_cast<int>(repetition));
        },
        [](long long) { return 20; });
    ASSERT_EQ(drawOutcomes(folder.path(), plan, outcomesOf(plan), nullptr).text(), "");
    ASSERT_EQ(drawPopulations(folder.path(), plan, PlotScale::automatic, nullptr).text(), "");
    for (const char* picture : {"outcomes.png", "populations.png"})
        EXPECT_EQ(readFile(folder / picture).substr(1, 3), "PNG") << picture;

    const std::vector<std::string> outcomes = textsOf(readFile(folder / "outcomes.svg"));
    for (const std::string& text : shape.outcomeTexts)
        EXPECT_GE(countOf(outcomes, text), 1) << text;
    if (shape.chart == OutcomeChart::heatMap) {
        for (const char* side : {"zombies ", "humans ", "neither "}) {
            EXPECT_EQ(std::count_if(outcomes.begin(), outcomes.end(),
                                    [side](const std::string& text) {
                                        return text.rfind(side, 0) == 0 && text.back() == '%';
                                    }),
                      plan.settings())
                << "a cell per setting, each with the share of " << side;
        }
    }

    const std::string populationsSvg = readFile(folder / "populations.svg");
    const std::vector<std::string> populations = textsOf(populationsSvg);
    EXPECT_NE(populationsSvg.find("viewBox=\"0 0 " + std::to_string(grid.width) + " " +
                                  std::to_string(grid.height) + "\""),
              std::string::npos)
        << "the canvas grows with the panels";
    ASSERT_EQ(shape.panelTitles.size(), static_cast<std::size_t>(plan.settings()));
    for (const std::string& title : shape.panelTitles)
        EXPECT_EQ(countOf(populations, title), 1) << title;
    for (const char* text : {"humans, median", "humans, 10-90% of runs", "zombies, median",
                             "zombies, 10-90% of runs", "simulated time (s)"})
        EXPECT_EQ(countOf(populations, text), 1) << "one legend, one axis name: " << text;
}

// The outcomes of a setting of the 3 × 4 grid as its cell shows them.
std::vector<std::string> cellTexts() {
    std::vector<std::string> texts{"share of runs won by zombies",
                                   "time step dt (s)",
                                   "humans",
                                   "1/60",
                                   "0.05",
                                   "0.1",
                                   "20",
                                   "35",
                                   "50",
                                   "80"};
    // Setting 7 (dt 0.05, humans 80): humans win 3 of 10, neither side 1, zombies 6.
    for (const char* text : {"zombies 60%", "neither 10%", "humans 30%"})
        texts.push_back(text);
    return texts;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Pictures,
    ::testing::Values(
        Shape{"OneSetting",
              {},
              OutcomeChart::bars,
              1,
              1,
              {"humans won", "zombies won", "neither won (undecided or nobody left)",
               "10 of 10 (100%)",
               "Dreadmoor: outcomes of 10 runs, dt 1/60, humans 35, zombies "
               "20, width 1024, height 768"},
              {"dt 1/60, humans 35, zombies 20, width 1024, height 768"}},
        Shape{"OneOptionOfFiveValues",
              {axis(standardGridParameters().find("dt"), {"1/120", "1/60", "1/30", "0.05", "0.1"})},
              OutcomeChart::lines,
              2,
              3,
              {"1/120", "1/60", "1/30", "0.05", "0.1", "time step dt (s)", "humans won",
               "zombies won", "neither side won"},
              {"dt 1/120", "dt 1/60", "dt 1/30", "dt 0.05", "dt 0.1"}},
        Shape{"TwoOptionsThreeByFour",
              {axis(standardGridParameters().find("dt"), {"1/60", "0.05", "0.1"}),
               axis(standardGridParameters().find("humans"), {"20", "35", "50", "80"})},
              OutcomeChart::heatMap,
              3,
              4,
              cellTexts(),
              titlesOf({"dt 1/60", "dt 0.05", "dt 0.1"},
                       {"humans 20", "humans 35", "humans 50", "humans 80"})},
        Shape{"TwentyFourSettingsOfThreeOptions",
              {axis(standardGridParameters().find("dt"), {"1/60", "0.1"}),
               axis(standardGridParameters().find("humans"), {"20", "35", "50"}),
               axis(standardGridParameters().find("zombies"), {"10", "20", "30", "40"})},
              OutcomeChart::lines,
              6,
              4,
              {"1/60", "0.1", "humans won, humans 20, zombies 10",
               "zombies won, humans 50, zombies 40", "neither won, humans 35, zombies 30"},
              titlesOf({"dt 1/60", "dt 0.1"}, {"humans 20", "humans 35", "humans 50"},
                       {"zombies 10", "zombies 20", "zombies 30", "zombies 40"})},
        Shape{
            "TwentyFourValuesOfOneOption",
            {axis(standardGridParameters().find("humans"),
                  {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12",
                   "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24"})},
            OutcomeChart::lines,
            4,
            6,
            {"1", "13", "23", "humans"},
            titlesOf({"humans 1",  "humans 2",  "humans 3",  "humans 4",  "humans 5",  "humans 6",
                      "humans 7",  "humans 8",  "humans 9",  "humans 10", "humans 11", "humans 12",
                      "humans 13", "humans 14", "humans 15", "humans 16", "humans 17", "humans 18",
                      "humans 19", "humans 20", "humans 21", "humans 22", "humans 23", "humans 24"},
                     {""})}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

// A lone setting is no point on a numeric axis of its value: there is no such axis.
TEST(Pictures, OneSettingHasNoAxisOfItsValues) {
    const RunPlan plan = planOf({}, 10);
    Folder folder;
    ASSERT_EQ(drawOutcomes(folder.path(), plan, outcomesOf(plan), nullptr).text(), "");
    const std::string svg = readFile(folder / "outcomes.svg");
    EXPECT_EQ(svg.find("time step"), std::string::npos);
    EXPECT_EQ(svg.find("0.0166"), std::string::npos);
}

struct ScaleCase {
    const char* name;
    PlotScale scale;
    int most;             // the largest count
    bool log;             // the axis is logarithmic
    std::string topTick;  // the axis's top, shown once: only the left panel has numbers
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class SharedAxes : public ::testing::TestWithParam<ScaleCase> {};

// Every panel has the same axes, so that panels compare: the first setting's runs are short
// and small, and its panel still shows the whole time and the largest count of all, on the
// scale the counts of all settings choose.
TEST_P(SharedAxes, AreTheSameInEveryPanel) {
    const ScaleCase& c = GetParam();
    const RunPlan plan = planOf({axis(standardGridParameters().find("humans"), {"5", "60"})}, 3);
    Folder folder;
    writeSeries(
        folder / "series.csv", plan,
        [&c](long long setting, long long, int t) {
            return setting == 0 ? std::make_pair(5, 1) : std::make_pair(c.most, 1 + t);
        },
        [](long long setting) { return setting == 0 ? 5 : 15; });
    ASSERT_EQ(drawPopulations(folder.path(), plan, c.scale, nullptr).text(), "");
    const std::string svg = readFile(folder / "populations.svg");
    const std::vector<std::string> texts = textsOf(svg);
    EXPECT_EQ(countOf(texts, " 15"), 2) << "both panels' time runs to 15 s";
    EXPECT_EQ(countOf(texts, c.topTick), 1) << c.topTick;
    EXPECT_EQ(svg.find("logarithmic") != std::string::npos, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Scales, SharedAxes,
    ::testing::Values(ScaleCase{"AutoLinear", PlotScale::automatic, 60, false, " 80"},
                      ScaleCase{"AutoLogarithmic", PlotScale::automatic, 500, true, " 1000"},
                      ScaleCase{"ForcedLogarithmic", PlotScale::log, 60, true, " 100"},
                      ScaleCase{"ForcedLinear", PlotScale::linear, 500, false, " 600"}),
    [](const ::testing::TestParamInfo<ScaleCase>& info) { return std::string(info.param.name); });

// Works in a folder for the while: gnuplot, started from here, works there too.
class InFolder {
public:
    explicit InFolder(const std::string& path) : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(path);
    }
    ~InFolder() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

// Whatever bytes a folder's name or a value's text holds, gnuplot takes it as a name or a
// label and runs nothing: both reach it only as arguments and data.
TEST(Pictures, NamesAndValuesAreNeverScript) {
    Folder folder;
    InFolder working(folder.path());
    const std::string odd = "x'\"; system \"touch PWNED\" #";
    ASSERT_EQ(::mkdir(odd.c_str(), 0755), 0);
    GridAxis values;
    values.parameter = standardGridParameters().find("dt");
    values.values = {{"0.1\"\nsystem \"touch PWNED\"\n", 0.1}, {"'`touch PWNED`", 0.2}};
    for (const RunPlan& plan :
         {planOf({values}, 2),
          planOf({values, axis(standardGridParameters().find("humans"), {"1", "2"})}, 2)}) {
        writeSeries(
            odd + "/series.csv", plan,
            [](long long, long long, int t) { return std::make_pair(10, t); },
            [](long long) { return 3; });
        ASSERT_EQ(drawOutcomes(odd, plan, outcomesOf(plan), nullptr).text(), "");
        ASSERT_EQ(drawPopulations(odd, plan, PlotScale::automatic, nullptr).text(), "");
    }
    EXPECT_FALSE(std::filesystem::exists("PWNED"));
    EXPECT_FALSE(std::filesystem::exists(odd + "/PWNED"));
    EXPECT_TRUE(std::filesystem::exists(odd + "/outcomes.svg"));
}

// Past mostPanels settings the picture shows the first ones and says so, rather than take
// minutes to draw panels too many to read.
TEST(Pictures, PopulationsShowTheFirstSettingsOfAHugeGrid) {
    std::vector<std::string> counts;
    for (int humans = 1; humans <= mostPanels + 10; ++humans)
        counts.push_back(std::to_string(humans));
    const RunPlan plan = planOf({axis(standardGridParameters().find("humans"), counts)}, 1);
    Folder folder;
    writeSeries(
        folder / "series.csv", plan,
        [](long long setting, long long, int t) {
            return std::make_pair(static_cast<int>(setting) + 1, t);
        },
        [](long long) { return 2; });
    ASSERT_EQ(drawPopulations(folder.path(), plan, PlotScale::automatic, nullptr).text(), "");
    const std::vector<std::string> texts = textsOf(readFile(folder / "populations.svg"));
    EXPECT_EQ(countOf(texts, "humans " + std::to_string(mostPanels)), 1);
    EXPECT_EQ(countOf(texts, "humans " + std::to_string(mostPanels + 1)), 0);
    EXPECT_EQ(countOf(texts, "Dreadmoor: living humans and zombies over the runs of the first " +
                                 std::to_string(mostPanels) + " of " +
                                 std::to_string(mostPanels + 10) + " settings"),
              1);
}

// However many settings, the canvas stays one that gnuplot's cairo can draw.
TEST(Pictures, PanelGridStaysDrawable) {
    const RunPlan plan = planOf({axis(standardGridParameters().find("humans"), {"1", "2"})}, 1);
    for (long long panels : {1LL, 2LL, 7LL, 36LL, 37LL, 100000LL}) {
        const PanelGrid grid = panelGridOf(plan, panels);
        EXPECT_LE(grid.columns, 6) << panels;
        EXPECT_GE(static_cast<long long>(grid.rows) * grid.columns, panels);
        EXPECT_LT(static_cast<long long>(grid.rows - 1) * grid.columns, panels)
            << "no row left empty";
        EXPECT_LE(grid.height, 30000) << panels;
        EXPECT_GE(grid.width, 1000);
    }
}

}  // namespace
