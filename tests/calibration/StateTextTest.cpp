// The state and the evaluations as text: every number back to the same double, and whatever
// is not a state of this calibration, as written, refused with one line and nothing read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "calibration/StateText.h"
#include "tests/support/CalibrationToys.h"

namespace {

CalibrationProblem smallProblem() {
    CalibrationProblem problem;
    problem.priors = {uniformPrior("a", -5.0, 5.0), integerPrior("n", 1, 9)};
    problem.observed = {0.5, 3.0};
    problem.settings.particles = 20;
    problem.settings.seed = 6;
    return problem;
}

CalibrationState threeGenerations() {
    StoppingRules rules;
    rules.maxGenerations = 3;
    return toy::calibrated(smallProblem(), rules,
                           [](const Candidate& c) { return toy::normalObservation(c, 1.0); })
        .state();
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(StateTextTest, ReadsBackEveryNumberExactly) {
    const CalibrationState state = threeGenerations();
    const std::string text = stateText(smallProblem(), state);
    CalibrationState read;
    ASSERT_EQ(readStateText(text, smallProblem(), read).text(), "");
    EXPECT_EQ(stateText(smallProblem(), read), text);
    ASSERT_EQ(read.particles.size(), state.particles.size());
    for (std::size_t i = 0; i < state.particles.size(); ++i) {
        const Particle& a = state.particles[i];
        const Particle& b = read.particles[i];
        EXPECT_TRUE(sameBits(a.weight, b.weight)) << i;
        EXPECT_TRUE(sameBits(a.distance, b.distance)) << i;
        EXPECT_TRUE(sameBits(a.rescaledDistance, b.rescaledDistance)) << i;
        for (std::size_t k = 0; k < a.coordinates.size(); ++k)
            EXPECT_TRUE(sameBits(a.coordinates[k], b.coordinates[k])) << i;
        EXPECT_EQ(a.values, b.values);
        EXPECT_EQ(a.seed, b.seed);
        EXPECT_EQ(a.proposal, b.proposal);
    }
    ASSERT_EQ(read.history.size(), 3u);
    EXPECT_TRUE(std::isinf(read.history[0].tolerance));
    EXPECT_TRUE(sameBits(read.history[2].tolerance, state.history[2].tolerance));
    EXPECT_EQ(read.scales, state.scales);
    // A new calibration's state too.
    ASSERT_EQ(readStateText(stateText(smallProblem(), {}), smallProblem(), read).text(), "");
    EXPECT_EQ(read.generation, 0);
    EXPECT_TRUE(read.particles.empty());
}

// Replaces the first occurrence of `from` in the text.
std::string edited(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Replaces word `index` (from 0) of the first line that starts with the key.
std::string withWord(const std::string& text, const std::string& key, std::size_t index,
                     const std::string& word) {
    const std::size_t start = text.find("\n" + key + " ") + 1;
    std::size_t at = start;
    for (std::size_t i = 0; i < index; ++i)
        at = text.find(' ', at) + 1;
    const std::size_t end = text.find_first_of(" \n", at);
    return text.substr(0, at) + word + text.substr(end);
}

TEST(StateTextTest, RefusesWhatIsNotAStateOfThisCalibration) {
    const std::string text = stateText(smallProblem(), threeGenerations());
    CalibrationProblem otherSeed = smallProblem();
    otherSeed.settings.seed = 7;
    CalibrationProblem otherRange = smallProblem();
    otherRange.priors[1].high = 10.0;
    CalibrationProblem otherKernel = smallProblem();
    otherKernel.settings.kernel = KernelKind::localOptimal;
    struct Case {
        std::string label;
        std::string text;
        CalibrationProblem problem;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"empty", "", smallProblem(), "not a calibration state"},
        {"another version", edited(text, "state 1", "state 2"), smallProblem(),
         "not a calibration state"},
        {"another seed", text, otherSeed, "belongs to another calibration"},
        {"another range", text, otherRange, "belongs to another calibration"},
        {"another kernel", text, otherKernel, "belongs to another calibration"},
        {"cut short", text.substr(0, text.size() / 2), smallProblem(), "line"},
        {"no end", text.substr(0, text.size() - 4), smallProblem(), "ends early"},
        {"a weight that is no number", withWord(text, "particle", 3, "0.x"), smallProblem(),
         "is not as written"},
        {"a count outside its prior", withWord(text, "particle", 7, "9.6"), smallProblem(),
         "is not as written"},
        {"a line after the end", text + "particle 1\n", smallProblem(), "is not as written"},
        {"a particle too many", edited(text, "\nend\n", "\nparticle 1 2 0.1 0.1 0.1 0 5\nend\n"),
         smallProblem(), "is not as written"},
        {"a negative weight", withWord(text, "particle", 3, "-0.5"), smallProblem(),
         "is not as written"},
        {"more generations than records", edited(text, "generation 3", "generation 4"),
         smallProblem(), "is not as written"},
        {"a record of another generation", withWord(text, "record 1", 1, "2"),
         smallProblem(), "is not as written"},
        {"a seed beyond 32 bits", withWord(text, "particle", 2, "4294967296"), smallProblem(),
         "is not as written"},
        {"carriage returns", edited(text, "\n", "\r\n"), smallProblem(),
         "not a calibration state"},
    };
    for (const Case& c : cases) {
        CalibrationState state;
        state.generation = 77;
        const Problem reason = readStateText(c.text, c.problem, state);
        EXPECT_NE(reason.text().find(c.says), std::string::npos)
            << c.label << ": " << reason.text();
        EXPECT_EQ(reason.text().find('\n'), std::string::npos) << c.label;
        EXPECT_EQ(state.generation, 77) << c.label;
    }
}

TEST(EvaluationLineTest, NumbersComeBackBitForBit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> awkward = {1.0 / 3.0, 0.1, 1e-310, -0.0, 1.7976931348623157e308,
                                         -std::numeric_limits<double>::infinity(), nan, 17.0};
    const std::string line = evaluationLine({12, 34567, awkward});
    EXPECT_EQ(line.rfind("12,34567,0.3333333333333333,0.1,1e-310,-0,", 0), 0u)
        << line;
    Evaluation read;
    ASSERT_EQ(readEvaluationLine(line, awkward.size(), read).text(), "");
    EXPECT_EQ(read.generation, 12);
    EXPECT_EQ(read.proposal, 34567);
    for (std::size_t i = 0; i < awkward.size(); ++i) {
        if (std::isnan(awkward[i]))
            EXPECT_TRUE(std::isnan(read.statistics[i]));
        else
            EXPECT_TRUE(sameBits(read.statistics[i], awkward[i])) << i;
    }
}

TEST(EvaluationLineTest, RefusesLinesNotAsWritten) {
    for (const char* line : {"", "1,2", "1,2,3,4", "a,2,3", "-1,2,3", "1,-2,3", "1,2,3x",
                                    "1,2, 3", " 1,2,3", "1,2,", "01,2,3", "1;2;3", "1,2,1e999",
                             "1,2,1e-400"}) {
        Evaluation read;
        const Problem reason = readEvaluationLine(line, 1, read);
        EXPECT_NE(reason.text(), "") << line;
        EXPECT_EQ(reason.text().find('\n'), std::string::npos);
    }
}

}  // namespace
