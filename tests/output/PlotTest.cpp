#include <gtest/gtest.h>

#include "output/gnuplot/Gnuplot.h"
#include "output/gnuplot/Plot.h"
#include "run/Simulation.h"

namespace {

TEST(Plot, FormatFollowsTheExtension) {
    EXPECT_EQ(plotFormatFor("run.png"), PlotFormat::png);
    EXPECT_EQ(plotFormatFor("dir.svg/RUN.PNG"), PlotFormat::png);
    EXPECT_EQ(plotFormatFor("run.svg"), PlotFormat::svg);
    EXPECT_EQ(plotFormatFor("run.gif"), PlotFormat::unknown);
    EXPECT_EQ(plotFormatFor("png"), PlotFormat::unknown);
    EXPECT_EQ(plotFormatFor(""), PlotFormat::unknown);
}

struct ScaleCase {
    PlotScale scale;
    long long smallestPositive, largest;
    bool log;
};

void PrintTo(const ScaleCase& c, std::ostream* os) {
    *os << static_cast<int>(c.scale) << ": " << c.smallestPositive << " to " << c.largest;
}

class Scale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(Scale, IsLogarithmicBeyondTwoDecadesOrWhenForced) {
    const ScaleCase c = GetParam();
    EXPECT_EQ(useLogScale(c.scale, c.smallestPositive, c.largest), c.log);
}

INSTANTIATE_TEST_SUITE_P(Cases, Scale,
                         ::testing::Values(ScaleCase{PlotScale::automatic, 1, 100,
                                                     false},  // two decades exactly
                                           ScaleCase{PlotScale::automatic, 1, 101, true},
                                           ScaleCase{PlotScale::automatic, 20, 90000, true},
                                           ScaleCase{PlotScale::automatic, 0, 0,
                                                     false},  // nothing to draw on a log axis
                                           ScaleCase{PlotScale::linear, 1, 200000, false},
                                           ScaleCase{PlotScale::log, 10, 20, true},
                                           ScaleCase{PlotScale::log, 0, 0, false}));

// The script takes every name from gnuplot's arguments: no text from outside is in it.
TEST(Plot, ScriptNamesNoFileAndTakesItsNamesFromArguments) {
    Outcome undecided;
    for (PlotFormat format : {PlotFormat::png, PlotFormat::svg}) {
        const std::string script = plotScript(format, false, undecided, 10.0);
        EXPECT_NE(script.find("set output ARG1\n"), std::string::npos);
        EXPECT_NE(script.find("set title ARG3"), std::string::npos);
        EXPECT_NE(script.find("plot ARG2 using 1:2"), std::string::npos);
        EXPECT_EQ(script.find("set arrow"), std::string::npos) << "nobody has won";
        for (const char* label : {"living humans", "living zombies", "dead, awaiting rising",
                                  "agents in the list", "simulated time (s)"}) {
            EXPECT_NE(script.find(label), std::string::npos) << label;
        }
    }
}

TEST(Plot, ScriptMarksTheWinAndDrawsALogAxisWithoutZeros) {
    const Outcome won{Winner::zombies, 35.25};
    const std::string script = plotScript(PlotFormat::svg, true, won, 600.0);
    EXPECT_NE(script.find("set logscale y"), std::string::npos);
    EXPECT_EQ(script.find("yrange [0:"), std::string::npos) << "zero has no place on a log axis";
    EXPECT_NE(script.find("($2 > 0 ? $2 : NaN)"), std::string::npos);
    EXPECT_NE(script.find("set arrow 1 from 35.25, graph 0 to 35.25, graph 1 nohead"),
              std::string::npos);
    EXPECT_NE(script.find("'zombies won at 35.250 s' at 35.25, graph"), std::string::npos);

    const std::string linear =
        plotScript(PlotFormat::png, false, Outcome{Winner::nobody, 2.0}, 2.0);
    EXPECT_NE(linear.find("set yrange [0:*]"), std::string::npos);
    EXPECT_NE(linear.find("'nobody left at 2.000 s'"), std::string::npos);
}

}  // namespace
