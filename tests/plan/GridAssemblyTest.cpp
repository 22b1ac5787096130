// The grid every front end makes (dreadmoor-sim's options, the Python module's keywords), and
// the first setting that the experiment keeps in its base whatever changes its settings.
#include <gtest/gtest.h>

#include <algorithm>

#include "plan/GridAssembly.h"
#include "plan/RunPlan.h"

namespace {

const GridParameter* parameter(const std::string& name) {
    return standardGridParameters().find(name);
}

std::vector<std::string> namesOf(const ExperimentConfig& experiment) {
    std::vector<std::string> names;
    for (const GridAxis& axis : experiment.grid())
        names.push_back(axis.parameter->name);
    return names;
}

// The parameters given lead, in their order; the ones every table shows follow at their
// fallback; the base is the first setting.
TEST(GridAssembly, GivenParametersLeadAndTheTablesOnesFollow) {
    ExperimentConfig experiment;
    experiment.runs = 2;
    const Problem problem =
        assembleGrid(standardGridParameters(),
                     {{parameter("reach"), "30,20", ""}, {parameter("width"), "300:500:100", ""}},
                     100000, experiment);
    ASSERT_EQ(problem.text(), "");
    EXPECT_EQ(namesOf(experiment),
              (std::vector<std::string>{"reach", "width", "dt", "humans", "zombies", "height"}));
    EXPECT_EQ(experiment.grid()[1].values.size(), 3u);
    EXPECT_EQ(experiment.grid()[2].values.front().text, "1/60");
    EXPECT_EQ(experiment.base.params.reach, 30.0f);
    EXPECT_EQ(experiment.base.width, 300);
    EXPECT_EQ(runPlanOf(experiment).runs(), 12);
}

struct Refused {
    std::vector<std::pair<std::string, std::string>> given;
    long long runs;
    long long maxRuns;
    std::string says;
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.says;
}

class GridAssemblyRefuses : public ::testing::TestWithParam<Refused> {};

TEST_P(GridAssemblyRefuses, WithTheCommandLinesLine) {
    std::vector<GivenValues> given;
    for (const auto& [name, text] : GetParam().given)
        given.push_back({parameter(name), text, ""});
    ExperimentConfig experiment;
    experiment.runs = GetParam().runs;
    EXPECT_EQ(assembleGrid(standardGridParameters(), given, GetParam().maxRuns, experiment).text(),
              GetParam().says);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridAssemblyRefuses,
    ::testing::Values(
        Refused{{{"dt", "0.1"}, {"humans", "5"}, {"dt", "0.2"}}, 1, 100, "--dt is given twice"},
        Refused{{{"reach", "1"}, {"reach", "2"}}, 1, 100, "--set reach is given twice"},
        Refused{{{"humans", "0,1"}, {"zombies", "0:2:1"}},
                4,
                23,
                "the experiment has 24 runs (6 settings times --runs 4), more than --max-runs 23 "
                "allows"},
        Refused{{},
                101,
                100,
                "the experiment has 101 runs (1 setting times --runs 101), more than --max-runs "
                "100 allows"},
        // Counted exactly, far beyond what any integer holds: twenty axes of ten values.
        Refused{
            {{"humans", "1:10:1"},        {"zombies", "1:10:1"},      {"width", "1:10:1"},
             {"height", "1:10:1"},        {"dt", "1:10:1"},           {"zombie.hunger", "1:10:1"},
             {"zombie.health", "1:10:1"}, {"zombie.speed", "1:10:1"}, {"risen.hunger", "1:10:1"},
             {"risen.health", "1:10:1"},  {"risen.speed", "1:10:1"},  {"human.courage", "1:10:1"},
             {"human.health", "1:10:1"},  {"human.speed", "1:10:1"},  {"newborn.speed", "1:10:1"},
             {"reach", "1:10:1"},         {"mood_period", "1:10:1"},  {"hunger_period", "1:10:1"},
             {"hunger_step", "1:10:1"},   {"rising_delay", "1:10:1"}},
            3,
            10000000,
            "the experiment has 300000000000000000000 runs (100000000000000000000 settings "
            "times --runs 3), more than --max-runs 10000000 allows"},
        // An axis alone beyond --max-runs is refused as its values are read.
        Refused{{{"humans", "0:100:1"}, {"zombies", "x"}},
                1,
                5,
                "--humans range '0:100:1' gives 101 values, more runs than --max-runs 5 allows"},
        // A value's own refusal comes before the count of the settings.
        Refused{{{"humans", "0,1,2"}, {"reach", "-1"}},
                2,
                5,
                "--set reach must be a number in (0, 1e+06] (pixels); not '-1'"}));

DesignConfig lhsOfHumans() {
    DesignConfig design;
    design.kind = DesignKind::lhs;
    design.samples = 5;
    DesignRange range;
    EXPECT_EQ(readVary("humans=1:99", standardGridParameters(), range).text(), "");
    design.vary.push_back(range);
    return design;
}

// Whatever changes the settings, base is the first of them.
TEST(ExperimentConfig, BaseIsTheFirstSettingWhateverChangesIt) {
    const auto first = [](const ExperimentConfig& experiment) {
        return runPlanOf(experiment).configOf(0, experiment.base);
    };
    const auto expectFirst = [&](const ExperimentConfig& experiment, const char* after) {
        const RunConfig wanted = first(experiment);
        EXPECT_EQ(experiment.base.population.humans, wanted.population.humans) << after;
        EXPECT_EQ(experiment.base.width, wanted.width) << after;
        EXPECT_EQ(experiment.base.dt, wanted.dt) << after;
        EXPECT_EQ(experiment.base.seed, wanted.seed) << after;
    };
    ExperimentConfig experiment;
    experiment.base.seed = 3;
    ASSERT_EQ(assembleGrid(standardGridParameters(),
                           {{parameter("width"), "700,800", ""}, {parameter("dt"), "0.05", ""}},
                           100, experiment)
                  .text(),
              "");
    EXPECT_EQ(experiment.base.width, 700);
    expectFirst(experiment, "the grid");
    experiment.setDesign(lhsOfHumans());
    expectFirst(experiment, "the design");
    const int humansOfSeed3 = experiment.base.population.humans;
    // A Latin hypercube is drawn from the seed: another seed, another first point.
    int differing = 0;
    for (std::uint32_t seed = 4; seed < 8; ++seed) {
        experiment.setSeed(seed);
        expectFirst(experiment, "a seed");
        differing += experiment.base.population.humans != humansOfSeed3 ? 1 : 0;
    }
    EXPECT_GT(differing, 0) << "the seeds all drew the same first point";
    std::vector<GridAxis> grid = experiment.grid();
    std::reverse(grid[0].values.begin(), grid[0].values.end());
    experiment.setGrid(grid);
    EXPECT_EQ(experiment.base.width, 800);
    expectFirst(experiment, "the grid again");
}

}  // namespace
