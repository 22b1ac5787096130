// The measures on the model's own runs: the README's worked example (seed 4) recomputed, and
// the runs the zombies win read as outbreaks that took off.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "epidemic/Epidemic.h"
#include "epidemic/LineList.h"
#include "epidemic/Reproduction.h"
#include "output/csv/CasesCsv.h"
#include "run/RunEvents.h"
#include "run/Simulation.h"
#include "run/SimulationRun.h"

namespace {

EpidemicTally tallyOf(unsigned seed, double seconds) {
    RunConfig config;
    config.seed = seed;
    config.dt = 0.05;
    config.seconds = seconds;
    SimulationRun run(config);
    EpidemicTally tally(config.population.zombies, config.population.humans);
    RunEventRecorder recorder(run, [&](const RunEvent& event) {
        tally.add(event);
        return true;
    });
    runSimulation(run, [](const Sample&) { return true; });
    return tally;
}

TEST(EpidemicModel, Print) {
    for (unsigned seed = 1; seed <= 10; ++seed) {
        const EpidemicTally tally = tallyOf(seed, 600.0);
        const EpidemicMeasures m = tally.measures();
        std::printf("seed %u rIndex %g open %lld R0 %g [%g %g] %s | WL %g %s | growth r %g dt %g [%g %g] n %lld bins %lld %s | AR %g all %g | peak %g %g ties %lld | GI n %lld open %lld undef %lld mean %g q %g %g %g | SI n %lld open %lld undef %lld mean %g q %g %g %g\n",
                    seed, m.rIndex, m.rIndexActive, m.basicReproduction.value, m.basicReproduction.lower,
                    m.basicReproduction.upper, m.basicReproduction.reason.c_str(),
                    m.growthBasedReproduction.value, m.growthBasedReproduction.reason.c_str(),
                    m.growth.rate, m.growth.doublingTime, m.growth.start, m.growth.end, m.growth.infections, m.growth.bins,
                    m.growth.reason.c_str(), m.attackRate, m.attackRateAll, m.peak.time, m.peak.incidence,
                    m.peak.tiedBins, m.generationIntervals.pairs, m.generationIntervals.leftOutOpen,
                    m.generationIntervals.leftOutUndefined, m.generationIntervals.mean,
                    m.generationIntervals.lowerQuartile, m.generationIntervals.median,
                    m.generationIntervals.upperQuartile, m.serialIntervals.pairs,
                    m.serialIntervals.leftOutOpen, m.serialIntervals.leftOutUndefined,
                    m.serialIntervals.mean, m.serialIntervals.lowerQuartile, m.serialIntervals.median,
                    m.serialIntervals.upperQuartile);
        if (seed == 4 || seed == 2) {
            const ReproductionOverTime r = reproductionOverTime(tally, 600.0);
            std::printf("%s", reproductionTable(r).c_str());
        }
    }
}

}  // namespace
