// The posterior's summary per parameter, and the lines that say where it cannot be trusted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calibration/PosteriorSummary.h"
#include "tests/support/CalibrationToys.h"

namespace {

TEST(PosteriorSummaryTest, WeightedMomentsMedianAndCredibleIntervals) {
    std::vector<Particle> particles;
    for (double v : {4.0, 1.0, 3.0, 2.0}) {
        Particle p;
        p.values = {v, 10.0 * v};
        p.weight = 0.25;
        particles.push_back(p);
    }
    particles[0].weight = 0.0;  // 4 and 40 take no part
    const std::vector<ParameterSummary> s = summarisePosterior(
        {uniformPrior("a", 0.0, 5.0), uniformPrior("b", 0.0, 50.0)}, particles);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].name, "b");
    // 1, 2, 3 alike: points 1/6, 1/2, 5/6.
    EXPECT_DOUBLE_EQ(s[0].mean, 2.0);
    EXPECT_DOUBLE_EQ(s[0].sd, std::sqrt(2.0 / 3.0));
    EXPECT_DOUBLE_EQ(s[0].median, 2.0);
    EXPECT_DOUBLE_EQ(s[0].low50, 1.25);
    EXPECT_DOUBLE_EQ(s[0].high50, 2.75);
    EXPECT_DOUBLE_EQ(s[0].low90, 1.0);
    EXPECT_DOUBLE_EQ(s[0].high90, 3.0);
    EXPECT_DOUBLE_EQ(s[1].median, 20.0);
}

CalibrationProblem normalProblem(long long particles) {
    CalibrationProblem problem;
    problem.priors = {normalPrior("mu", 0.0, 3.0)};
    problem.observed = {1.0};
    problem.settings.particles = particles;
    problem.settings.scale = ScaleKind::none;
    return problem;
}

bool says(const std::vector<std::string>& lines, const std::string& words) {
    for (const std::string& line : lines) {
        if (line.find(words) != std::string::npos)
            return true;
    }
    return false;
}

TEST(PosteriorWarningTest, SaysWhereThePosteriorCannotBeTrusted) {
    auto normal = [](const Candidate& c) { return toy::normalObservation(c, 1.0); };
    StoppingRules four;
    four.maxGenerations = 4;
    EXPECT_TRUE(posteriorWarnings(toy::calibrated(normalProblem(500), four, normal)).empty());

    StoppingRules one;
    one.maxGenerations = 1;
    const std::vector<std::string> priorOnly =
        posteriorWarnings(toy::calibrated(normalProblem(50), one, normal));
    EXPECT_TRUE(says(priorOnly, "only generation 0")) << priorOnly.front();
    EXPECT_TRUE(says(priorOnly, "effective sample size of 50, below 100"));

    // From generation 3 on the model never comes near the observation again.
    StoppingRules rate;
    rate.minAcceptanceRate = 0.01;
    const AbcSmc collapsed = toy::calibrated(normalProblem(500), rate, [&](const Candidate& c) {
        return c.generation < 3 ? normal(c) : std::vector<double>{1e6};
    });
    const std::vector<std::string> lines = posteriorWarnings(collapsed);
    EXPECT_TRUE(says(lines, "the acceptance rate collapsed: generation 3 accepted 0 particles"))
        << (lines.empty() ? "" : lines.front());
    for (const std::string& line : lines)
        EXPECT_EQ(line.find('\n'), std::string::npos);
}

}  // namespace
