#include <gtest/gtest.h>

#include "tools/sim/PlotScript.h"
#include "tools/sim/Simulation.h"

namespace {

TEST(PlotScript, FormatFollowsTheExtension) {
    EXPECT_EQ(plotFormatFor("run.png"), PlotFormat::png);
    EXPECT_EQ(plotFormatFor("dir.svg/RUN.PNG"), PlotFormat::png);
    EXPECT_EQ(plotFormatFor("run.svg"), PlotFormat::svg);
    EXPECT_EQ(plotFormatFor("run.gif"), PlotFormat::unknown);
    EXPECT_EQ(plotFormatFor("png"), PlotFormat::unknown);
    EXPECT_EQ(plotFormatFor(""), PlotFormat::unknown);
}

TEST(PlotScript, CarriesTheSamplesTheLegendAndAQuotedOutputPath) {
    Sample a;
    Sample b;
    b.time = 1.0;
    b.counts.agents = 60;
    b.counts.livingHumans[0] = 10;
    b.counts.livingHumans[1] = 11;
    b.counts.livingZombies = 30;
    b.counts.deadAwaitingRising = 4;
    const std::string script = plotScript({a, b}, PlotFormat::svg, "it's.svg", "title");
    EXPECT_NE(script.find("set terminal svg"), std::string::npos);
    EXPECT_NE(script.find("set output 'it''s.svg'"), std::string::npos);
    EXPECT_NE(script.find("\n1.000000 21 30 4 60\n"), std::string::npos);
    for (const char* label : {"living humans", "living zombies", "dead, awaiting rising",
                              "agents in the list", "simulated time (s)"}) {
        EXPECT_NE(script.find(label), std::string::npos) << label;
    }
}

}  // namespace
