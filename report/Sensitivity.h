#pragma once

#include <limits>
#include <string>
#include <vector>

#include "analysis/Bootstrap.h"
#include "analysis/Firmness.h"
#include "experiment/RunOutcome.h"
#include "output/Table.h"
#include "plan/RunPlan.h"
#include "platform/Problem.h"

// What a design's runs say about its parameters, per output. Each run gives every output:
// zombies_won and undecided (1 or 0: a run the zombies won, a run that ended undecided, so
// that an undecided run counts as neither side's win), decided_at as the restricted time
// min(time of the decision, the run's seconds), the final living humans and zombies, and
// the largest list.
//
// Per output, a row per varied parameter in the order of --vary, then a row "seed" (when the
// seed is a factor, or with more than one run a point) and a row "dummy", the parameter that
// changes nothing and gives the noise floor every index is judged against:
// - Sobol: S1 and ST, shares of the variance of single runs with the seed a factor (then also
//   ST_with_seed, the part of ST in interactions with the seed), else of the point means;
//   with R > 1 runs a point also S1_mean and ST_mean, the indices of the expected outcome
//   E[Y | parameters] with the replicates' noise removed, and on the seed row noise_share,
//   E[Var(Y | parameters)] / Var(Y).
// - Morris: mu*, mu and sigma of the elementary effects of the point means.
// - Latin hypercube: Pearson's r, Spearman's rho and the partial rank correlation (PRCC) of
//   the point means with each parameter.
// Each with its bootstrap interval, and the reasons a row is not firm (analysis/Firmness.h).
//
// A point without a finished run gives no value; nothing is made up for it: a Sobol base
// sample with any such point is left out whole, as is a Morris effect either of whose points
// has none, or a hypercube's point; the rows count them.

// The outputs every design analyses unless --outputs names others, as sensitivity.csv names
// them.
const std::vector<std::string>& standardOutputs();
// The outputs of the plan's design: --outputs, else the standard ones. A name of --outputs
// that is not a standard output is the column of runs.csv, the run's value as it is there
// (a run with the field empty has none).
const std::vector<std::string>& sensitivityOutputs(const RunPlan& plan);
// The refusal of an --outputs name, or none: a standard output or a numeric
// column of runs.csv (experiment/RunOutcome.h lists them), and not decided_at_s, which an
// undecided run leaves empty.
Problem checkOutput(const std::string& name);

struct SensitivityRow {
    std::string output;
    std::string parameter;            // a varied parameter's name, "seed" or "dummy"
    std::vector<Estimate> estimates;  // by estimateNames; NaN where the row has none
    long long used = 0;               // base samples, effects or points that gave a value
    long long withoutValue = 0;       // and those left out
    // Why the row's numbers are not to be relied on; none: firm.
    std::vector<Doubt> doubts;
    bool firm() const { return doubts.empty(); }
};

// Every run's outputs: [output][point][replicate], NaN where the run is not among outcomes
// or has no value.
std::vector<std::vector<std::vector<double>>> runOutputs(const RunPlan& plan,
                                                          const RunConfig& base,
                                                          const std::vector<RunOutcome>& outcomes);
// The outputs of every point of the plan's design, the mean of its runs: [output][point],
// NaN where none.
std::vector<std::vector<double>> pointOutputs(const RunPlan& plan, const RunConfig& base,
                                              const std::vector<RunOutcome>& outcomes);

// The rows of sensitivity.csv.
std::vector<SensitivityRow> sensitivityOf(const RunPlan& plan, const RunConfig& base,
                                          const std::vector<RunOutcome>& outcomes,
                                          const BootstrapSettings& bootstrap = {});

// The index whose interval is the widest of the varied parameters' (one without an
// interval, NaN, cannot narrow and is passed over): its row's output and parameter, its
// column of names (the row's estimates' names, estimateNames; empty where names has none)
// and the interval's width, NaN when there is none to narrow.
struct WidestIndex {
    std::string output;
    std::string parameter;
    std::string column;
    double width = std::numeric_limits<double>::quiet_NaN();
};
WidestIndex widestIndex(const std::vector<SensitivityRow>& rows,
                        const std::vector<std::string>& names);
double widestInterval(const std::vector<SensitivityRow>& rows);
// The rows of a folder's sensitivity.csv, as far as widestInterval needs them; empty when
// the folder has none of this plan's.
std::vector<SensitivityRow> sensitivityIn(const std::string& dir, const RunPlan& plan);

// The names of the estimates' columns of the plan's design: "S1", "ST" and so on.
std::vector<std::string> estimateNames(const RunPlan& plan);
TableSchema sensitivitySchema(const RunPlan& plan);
// sensitivity.csv, its header included.
std::string sensitivityTable(const RunPlan& plan, const std::vector<SensitivityRow>& rows);
