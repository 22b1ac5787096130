#pragma once

#include <string>
#include <vector>

#include "epidemic/Cori.h"
#include "epidemic/Intervals.h"

class EpidemicTally;

// The basic reproduction number of a zombie: the humans it infects before humans destroy it.
// Zombies are destroyed only by the humans they meet, so where meetings happen at a rate
// proportional to the humans (mass action, the S-Z model of Munz et al. 2009) infections and
// destructions share one exposure and a zombie's infections are geometric with mean
// R0 = beta / alpha, whatever the number of humans left: their depletion slows both alike. Its
// maximum-likelihood estimate (Becker 1989) from a run is the infections over the zombies
// destroyed; zombies not destroyed at the end (still active, or outliving every human) are
// censored, which the estimate takes as they are. The 95% interval is the exact one for a
// ratio of Poisson counts: Clopper-Pearson for infections / (infections + destructions).
struct BasicReproduction {
    double value = 0.0;  // NaN when no zombie was destroyed (unbounded)
    double lower = 0.0;  // both NaN past betaQuantileLimit events, far beyond any run's
    double upper = 0.0;  // +infinity when no zombie was destroyed
    long long infections = 0;
    long long destructions = 0;
    std::string reason;  // why there is no value; empty when there is one
};

BasicReproduction infectionsPerDestruction(long long infections, long long destructions);

// R over time in sliding windows of bins (EpiEstim's layout): for each, the instantaneous R
// by Cori's method, and the case reproduction number the transmission tree gives.
struct ReproductionSettings {
    int windowBins = 21;
    CoriPrior prior;
};

struct ReproductionWindow {
    double start = 0.0;  // seconds, [start, end)
    double end = 0.0;
    // Cori's estimate over the window, from the infections by risen zombies (local) and by
    // the starting ones (imported: the starting zombies were never infected, so the renewal
    // equation cannot have caused them) with the discrete generation interval. Its estimates
    // are NaN while the window has no infectivity (no earlier infection could have caused
    // one), where the posterior would be the prior alone.
    CoriWindow cori;
    // The humans infected in the window, and the mean of the infections their zombies made
    // (R_c, the case reproduction number of Wallinga & Teunis 2004 read from the tree);
    // NaN without cases. While some of them are open (not risen yet, or risen and not
    // destroyed, with humans left) R_c is a lower bound.
    long long cases = 0;
    double caseR = 0.0;
    long long casesOpen = 0;
};

struct ReproductionOverTime {
    std::vector<ReproductionWindow> windows;
    DiscreteInterval generationInterval;  // the w of Cori's method
    int windowBins = 0;
    double binSeconds = 0.0;
    std::string reason;  // why there are no Cori estimates; empty when there are
};

// R over time from the run's start to endSeconds (the end of the run, at or after the last
// event).
ReproductionOverTime reproductionOverTime(
    const EpidemicTally& tally, double endSeconds,
    const ReproductionSettings& settings = ReproductionSettings());
