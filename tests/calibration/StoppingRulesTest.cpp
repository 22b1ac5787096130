// Each stopping rule ends the calibration where it says, with one line that says why;
// whichever comes first wins; the rules only cut the calibration short, so a resume with
// other rules goes on as if it had had them from the start. And the refusals of problems,
// rules and reports.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/calibration/Farm.h"
#include "tests/support/CalibrationToys.h"

namespace {

CalibrationProblem normalProblem() {
    CalibrationProblem problem;
    problem.priors = {normalPrior("mu", 0.0, 3.0)};
    problem.observed = {1.0};
    problem.settings.particles = 200;
    problem.settings.scale = ScaleKind::none;
    problem.settings.seed = 1;
    return problem;
}

std::vector<double> normalSimulator(const Candidate& c) { return toy::normalObservation(c, 1.0); }

long long spent(const AbcSmc& calibration) {
    return calibration.state().simulations +
           (calibration.abandoned() ? calibration.abandoned()->simulations : 0);
}

struct Rule {
    std::string label;
    StoppingRules rules;
    std::string says;  // in the reason's line
    std::function<void(const AbcSmc&)> check;
};

void PrintTo(const Rule& rule, std::ostream* os) { *os << rule.label; }

StoppingRules rules(long long budget, double rate, double target, int generations) {
    StoppingRules r;
    r.budget = budget;
    r.minAcceptanceRate = rate;
    r.targetTolerance = target;
    r.maxGenerations = generations;
    return r;
}

std::vector<Rule> stoppingRules() {
    return {
        {"most generations", rules(0, 0.0, 0.0, 4), "the most generations, 4, have run",
         [](const AbcSmc& c) {
             EXPECT_EQ(c.state().history.size(), 4u);
             EXPECT_FALSE(c.abandoned());
         }},
        {"target tolerance", rules(1000000, 0.0, 0.5, 0), "reached the target 0.5",
         [](const AbcSmc& c) {
             const std::vector<GenerationRecord>& h = c.state().history;
             EXPECT_LE(h.back().tolerance, 0.5);
             EXPECT_GT(h[h.size() - 2].tolerance, 0.5);
         }},
        {"budget", rules(3000, 0.0, 0.0, 0), "the budget of 3000 simulations ran out",
         [](const AbcSmc& c) {
             EXPECT_EQ(spent(c), 3000);
             ASSERT_TRUE(c.abandoned());
             EXPECT_LT(c.abandoned()->accepted, 200);
         }},
        {"acceptance rate", rules(0, 0.2, 0.0, 0), "its acceptance rate cannot reach 0.2",
         [](const AbcSmc& c) {
             EXPECT_GE(c.state().history.size(), 3u);
             for (const GenerationRecord& r : c.state().history)
                 EXPECT_GE(r.acceptanceRate(), 0.2) << "generation " << r.generation;
             ASSERT_TRUE(c.abandoned());
             EXPECT_LT(c.abandoned()->acceptanceRate(), 0.2);
             EXPECT_EQ(c.abandoned()->simulations, 1000);  // 200 / 1000 >= 0.2 > 200 / 1001
         }},
        {"generations before the budget", rules(1000000, 0.01, 0.01, 3), "the most generations",
         [](const AbcSmc& c) { EXPECT_EQ(c.state().history.size(), 3u); }},
        {"budget before the generations", rules(2500, 0.0, 0.0, 50), "the budget of 2500",
         [](const AbcSmc& c) { EXPECT_LE(spent(c), 2500); }},
    };
}

class StoppingRuleTest : public testing::TestWithParam<Rule> {};

TEST_P(StoppingRuleTest, EndsWhereTheRuleSaysWithOneLine) {
    const Rule& rule = GetParam();
    ASSERT_EQ(checkRules(rule.rules, normalProblem()).text(), "");
    const AbcSmc calibration = toy::calibrated(normalProblem(), rule.rules, normalSimulator, 64);
    EXPECT_TRUE(calibration.finished());
    EXPECT_NE(calibration.stopReason().find(rule.says), std::string::npos)
        << calibration.stopReason();
    EXPECT_EQ(calibration.stopReason().find('\n'), std::string::npos);
    rule.check(calibration);
}

INSTANTIATE_TEST_SUITE_P(Rules, StoppingRuleTest, testing::ValuesIn(stoppingRules()));

// A calibration stopped by one set of rules and resumed with wider ones equals the one run
// with the wider rules from the start: a budget that ran out mid-generation goes on in that
// generation, from the answers logged.
TEST(StoppingRuleTest, ResumedWithWiderRulesItGoesOnAsIfNeverStopped) {
    struct Widening {
        StoppingRules first;
        StoppingRules then;
    };
    for (const Widening& w : {Widening{rules(3000, 0.0, 0.0, 0), rules(8000, 0.0, 0.0, 0)},
                              Widening{rules(0, 0.0, 0.0, 3), rules(0, 0.0, 0.0, 5)},
                              Widening{rules(0, 0.3, 0.0, 0), rules(0, 0.1, 0.0, 0)}}) {
        AbcSmc direct(normalProblem(), w.then);
        toy::Farm straight(8, 1);
        ASSERT_EQ(straight.run(direct, normalSimulator), "");
        AbcSmc first(normalProblem(), w.first);
        toy::Farm stopped(8, 2);
        ASSERT_EQ(stopped.run(first, normalSimulator), "");
        ASSERT_TRUE(first.finished());
        std::unique_ptr<AbcSmc> again;
        ASSERT_EQ(toy::resumed(stopped.states.back(), stopped.log, normalProblem(), w.then, again),
                  "");
        toy::Farm onward(8, 3);
        ASSERT_EQ(onward.run(*again, normalSimulator), "");
        EXPECT_EQ(stateText(again->problem(), again->state()), straight.states.back())
            << first.stopReason();
        EXPECT_EQ(again->stopReason(), direct.stopReason());
    }
}

TEST(StoppingRuleTest, RulesThatCannotEndOrCannotStartAreRefused) {
    const CalibrationProblem problem = normalProblem();
    for (const StoppingRules& r :
         {rules(0, 0.0, 0.5, 0), rules(199, 0.0, 0.0, 0), rules(-1, 0.0, 0.0, 3),
          rules(0, 1.5, 0.0, 0), rules(0, -0.1, 0.0, 3), rules(0, 0.0, -1.0, 3),
          rules(0, 0.0, std::numeric_limits<double>::quiet_NaN(), 3), rules(0, 0.0, 0.0, -2)})
        EXPECT_NE(checkRules(r, problem).text(), "")
            << r.budget << " " << r.minAcceptanceRate << " " << r.targetTolerance << " "
            << r.maxGenerations;
    EXPECT_EQ(checkRules(rules(200, 0.0, 0.0, 0), problem).text(), "");
    EXPECT_EQ(checkRules(rules(0, 1.0, 0.0, 0), problem).text(), "");
}

TEST(ProblemCheckTest, RefusesWhatCannotBeCalibrated) {
    std::vector<std::function<void(CalibrationProblem&)>> faults = {
        [](CalibrationProblem& p) { p.priors.clear(); },
        [](CalibrationProblem& p) { p.priors.push_back(p.priors.front()); },
        [](CalibrationProblem& p) { p.priors.front().high = -1.0; },
        [](CalibrationProblem& p) { p.observed.clear(); },
        [](CalibrationProblem& p) { p.observed.push_back(std::numeric_limits<double>::infinity()); },
        [](CalibrationProblem& p) { p.settings.particles = 1; },
        [](CalibrationProblem& p) { p.settings.quantile = 0.0; },
        [](CalibrationProblem& p) { p.settings.quantile = 1.0; },
    };
    EXPECT_EQ(checkProblem(normalProblem()).text(), "");
    for (std::size_t i = 0; i < faults.size(); ++i) {
        CalibrationProblem problem = normalProblem();
        faults[i](problem);
        const Problem reason = checkProblem(problem);
        EXPECT_NE(reason.text(), "") << i;
        EXPECT_EQ(reason.text().find('\n'), std::string::npos);
    }
}

TEST(ReportTest, ReportsThatDoNotBelongAreRefusedAndOldOnesIgnored) {
    AbcSmc calibration(normalProblem(), rules(205, 0.0, 0.0, 0));
    const std::vector<Candidate> batch = calibration.propose(1000);
    ASSERT_EQ(batch.size(), 205u);  // generation 0 may simulate no more than the budget
    EXPECT_NE(calibration.report({0, 3, {1.0, 2.0}}).text(), "");  // two statistics, not one
    EXPECT_NE(calibration.report({1, 3, {1.0}}).text(), "");       // a generation not yet begun
    EXPECT_NE(calibration.report({0, -1, {1.0}}).text(), "");
    EXPECT_NE(calibration.report({0, 205, {1.0}}).text(), "");  // beyond the budget
    EXPECT_EQ(calibration.report({0, 3, {1.0}}).text(), "");
    EXPECT_NE(calibration.report({0, 3, {1.0}}).text(), "");  // twice
    for (const Candidate& c : batch) {
        if (c.proposal != 3) {
            ASSERT_EQ(calibration.report({c.generation, c.proposal, normalSimulator(c)}).text(),
                      "");
        }
    }
    // Generation 0 took the first 200; 200 to 204 are no longer needed.
    EXPECT_EQ(calibration.generation(), 1);
    EXPECT_EQ(calibration.state().simulations, 200);
    EXPECT_EQ(calibration.report({0, 4, {1.0}}).text(), "");
    EXPECT_TRUE(calibration.finished()) << calibration.stopReason();
    EXPECT_NE(calibration.stopReason().find("5 are left"), std::string::npos)
        << calibration.stopReason();
}

}  // namespace
