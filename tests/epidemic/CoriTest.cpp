// Cori's R(t) on incidence with a known R: a renewal process drawn once with its estimates by
// EpiEstim (cori_reference.R made both), and the noiseless renewal equation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "epidemic/Cori.h"

namespace {

// cori_reference.R: R = 1.8 up to time 25 and 0.8 after, 5 imported cases at time 1.
const std::vector<double> w = {0, 0.1, 0.25, 0.3, 0.2, 0.1, 0.05};
const std::vector<double> local = {0,   1,   3,   3,   4,   6,  7,  10,  13,  15,  16,  22,  28,
                                   35,  33,  40,  43,  53,  79, 78, 111, 143, 157, 229, 230, 143,
                                   143, 138, 121, 113, 129, 91, 78, 92,  65,  86,  76,  65,  63,
                                   64,  50,  56,  45,  46,  32, 38, 38,  37,  26,  33};
const std::vector<double> imported = {5};

double trueR(int time) {
    return time <= 25 ? 1.8 : 0.8;
}

struct EpiEstimRow {
    int tStart, tEnd;  // EpiEstim's, the first bin being time 1
    double mean, sd, lower, median, upper;
};

void expectRow(const CoriWindow& got, const EpiEstimRow& row) {
    SCOPED_TRACE(row.tStart);
    EXPECT_EQ(got.first + 1, row.tStart);
    EXPECT_EQ(got.last + 1, row.tEnd);
    const double values[][2] = {{got.mean, row.mean},
                                {got.sd, row.sd},
                                {got.lower, row.lower},
                                {got.median, row.median},
                                {got.upper, row.upper}};
    for (const auto& v : values)
        EXPECT_NEAR(v[0], v[1], 1e-9 * v[1]);
}

TEST(Cori, WeeklyWindowsMatchEpiEstim) {
    const EpiEstimRow reference[] = {
        {2, 8, 2.05882352941176, 0.348004693123507, 1.43404602367763, 2.03924923187328,
         2.79479953501195},
        {8, 14, 1.92439862542955, 0.16264136860755, 1.61883946712372, 1.91981866843033,
         2.25598294577261},
        {14, 20, 1.63912157573013, 0.0861503173667215, 1.4745987761168, 1.63761250300316,
         1.81222001160088},
        {20, 26, 1.59241706161137, 0.0481887324589378, 1.49935757041979, 1.59193100220433,
         1.68823875639772},
        {26, 32, 0.773631402922021, 0.0260939395887583, 0.723326871211943, 0.773338047129226,
         0.825603027458664},
        {32, 38, 0.7806115259969, 0.0331650057656469, 0.71695400867477, 0.780141894244832,
         0.84693786095287},
        {38, 44, 0.812246173070915, 0.0411296837615985, 0.733623854950303, 0.811552051156992,
         0.894813000888835},
        {44, 50, 0.804100592663784, 0.0507543793617007, 0.707691998838635, 0.803032982472301,
         0.906576021279244},
    };
    const std::vector<CoriWindow> windows = coriEstimates(local, imported, w, 7);
    ASSERT_EQ(windows.size(), 43u);  // EpiEstim's t_start 2 to 44
    for (const EpiEstimRow& row : reference)
        expectRow(windows[static_cast<std::size_t>(row.tStart - 2)], row);
}

TEST(Cori, OtherWidthsMatchEpiEstim) {
    const EpiEstimRow reference[] = {
        {2, 6, 1.95652173913044, 0.461156596426009, 1.15955878047821, 1.92041156715092,
         2.95854856694637},
        {21, 25, 1.86230489630105, 0.0631017941559705, 1.74066506973014, 1.86159223723499,
         1.98799464685145},
        {46, 50, 0.847623713865752, 0.0644436376186473, 0.726019186773013, 0.845991088130492,
         0.978505639150953},
    };
    const std::vector<CoriWindow> windows = coriEstimates(local, imported, w, 5);
    ASSERT_EQ(windows.size(), 45u);
    for (const EpiEstimRow& row : reference)
        expectRow(windows[static_cast<std::size_t>(row.tStart - 2)], row);
}

// On the drawn process the estimates follow the R it was drawn with: in the windows wholly in
// one regime, the posterior means average within 10% of the true R and most 95% credible
// intervals hold it.
TEST(Cori, TheDrawnProcessGivesBackItsR) {
    const std::vector<CoriWindow> windows = coriEstimates(local, imported, w, 7);
    for (const double regime : {1.8, 0.8}) {
        SCOPED_TRACE(regime);
        double sum = 0.0;
        int count = 0, covered = 0;
        for (const CoriWindow& window : windows) {
            // The cases of a window were caused by infectivity up to 6 bins before it.
            if (trueR(window.first + 1 - 6) != regime || trueR(window.last + 1) != regime)
                continue;
            sum += window.mean;
            ++count;
            covered += window.lower <= regime && regime <= window.upper;
        }
        ASSERT_GE(count, 10);
        EXPECT_NEAR(sum / count, regime, 0.1 * regime);
        EXPECT_GE(covered, count * 3 / 4);
    }
}

// Without noise the renewal equation's own incidence gives R back exactly as the counts grow
// past the prior's weight, and the interval closes on it.
TEST(Cori, TheNoiselessRenewalEquationGivesBackItsR) {
    const std::vector<double> started = {1e6};
    std::vector<double> cases(40, 0.0);
    for (std::size_t t = 1; t < cases.size(); ++t) {
        double lambda = 0.0;
        for (std::size_t k = 1; k < w.size() && k <= t; ++k)
            lambda += (cases[t - k] + (t == k ? started[0] : 0.0)) * w[k];
        cases[t] = trueR(static_cast<int>(t) + 1) * lambda;
    }
    const std::vector<double> lambda = infectivity(cases, started, w);
    for (std::size_t t = 1; t < cases.size(); ++t)
        EXPECT_NEAR(cases[t], trueR(static_cast<int>(t) + 1) * lambda[t], 1e-9 * cases[t]);
    const CoriWindow early = coriWindow(cases, lambda, 5, 20);
    const CoriWindow late = coriWindow(cases, lambda, 28, 39);
    EXPECT_NEAR(early.mean, 1.8, 1e-5);
    EXPECT_NEAR(late.mean, 0.8, 1e-5);
    EXPECT_LT(late.upper - late.lower, 1e-3);
    EXPECT_LT(late.lower, 0.8);
    EXPECT_GT(late.upper, 0.8);
}

// The infectivity of a few cases by hand, and a window that has seen nothing keeps the
// prior: mean a b, sd sqrt(a) b.
TEST(Cori, InfectivityByHandAndThePriorAlone) {
    const std::vector<double> lambda = infectivity({0, 2, 0, 1}, {4}, {0, 0.5, 0.5});
    const std::vector<double> expected = {0, 2, 3, 1};
    ASSERT_EQ(lambda.size(), expected.size());
    for (std::size_t t = 0; t < expected.size(); ++t)
        EXPECT_DOUBLE_EQ(lambda[t], expected[t]);
    const CoriWindow nothing = coriWindow({0, 0, 0}, {0, 0, 0}, 1, 2, CoriPrior{2.0, 3.0});
    EXPECT_DOUBLE_EQ(nothing.mean, 6.0);
    EXPECT_DOUBLE_EQ(nothing.sd, std::sqrt(2.0) * 3.0);
    const CoriWindow seen = coriWindow({0, 2, 0, 1}, lambda, 1, 3);
    EXPECT_DOUBLE_EQ(seen.shape, 4.0);                // 1 + 2 + 0 + 1
    EXPECT_DOUBLE_EQ(seen.scale, 1.0 / (0.2 + 6.0));  // 2 + 3 + 1
}

}  // namespace
