#pragma once

#include <string>
#include <vector>

#include "plan/GridParameters.h"
#include "platform/Problem.h"

// A sampling design over ranges of parameters, in place of a grid: Sobol (Saltelli's scheme),
// Latin hypercube or Morris trajectories. Its points are the experiment's settings.
enum class DesignKind { none, morris, sobol, lhs };

// One parameter a design varies, uniformly over [low, high]; a count takes whole values.
struct DesignRange {
    const GridParameter* parameter = nullptr;
    // As given (1e1, 10.0), which the record and messages echo: the user's own spelling reads
    // back to the same values.
    std::string low;
    std::string high;
    double lowValue = 0.0;
    double highValue = 0.0;
    bool whole = false;
};

struct DesignConfig {
    DesignKind kind = DesignKind::none;
    std::vector<DesignRange> vary;  // in the order given: Sobol's ABi is the i-th
    // --vary seed: the run's seed is one more input: of a Sobol design, with its own column
    // of A and B (analysis/SaltelliRuns.h lays out whose seeds each point runs); of a Latin
    // hypercube, each point with seeds of its own.
    bool seedFactor = false;
    // --outputs: the outputs the indices are of, in the order given; empty for the six every
    // design analyses (report/Sensitivity.h names them).
    std::vector<std::string> outputs;
    long long samples = 0;          // Sobol: base samples; Latin hypercube: points
    long long trajectories = 0;     // Morris
    long long levels = 4;           // Morris: the grid's levels per parameter, even
    // Grow the design (Sobol's samples or Morris's trajectories, doubled) until every index's
    // interval is narrower than this; 0: run it as it is.
    double untilCi = 0.0;
    std::string untilCiText;  // as given
    bool active() const { return kind != DesignKind::none; }
};

// GSL's Sobol sequence has 40 dimensions, and Saltelli's scheme takes two per parameter.
constexpr int mostSobolParameters = 20;

// --vary's word for the seed as a factor: no range, as the seeds are the design's own.
constexpr const char* seedFactorName = "seed";

const char* designName(DesignKind kind);
// Reads morris, sobol or lhs: the refusal, or none.
Problem readDesignKind(const std::string& text, DesignKind& kind);
// Reads NAME=LOW:HIGH, both ends held to the parameter's own checks and LOW below HIGH.
Problem readVary(const std::string& text, const GridParameters& parameters, DesignRange& range);
// Reads one --vary into the design: "seed" makes the seed a factor, anything else a range.
Problem addVary(const std::string& text, const GridParameters& parameters, DesignConfig& design);
// Reads --outputs NAME,…: names of letters, digits, '_' and '.', each once; what they may
// name is the report's to check. The refusal, or none.
Problem readOutputs(const std::string& text, DesignConfig& design);
// Reads --until-ci W, a width above 0: the refusal, or none.
Problem readUntilCi(const std::string& text, DesignConfig& design);
// The design twice as large, whose points begin with all of this one's: Sobol's samples and
// Morris's trajectories come one after another from the same sequence.
DesignConfig doubled(const DesignConfig& design);

// NAME=LOW:HIGH as read back.
std::string varyText(const DesignRange& range);

// The design's points: Sobol N(k+3), N(k+4) with the seed a factor (A, B, ABi, ABseed and
// the dummy), Latin hypercube N (its dummy a column no run reads), Morris R(k+2) (each
// trajectory's dummy step runs its point again with seeds of its own).
long long designPointCount(const DesignConfig& design);
// The checks of a whole design: its size options, its parameters each once, Sobol's limit.
Problem checkDesign(const DesignConfig& design);

// Reads a line of an experiment's record that belongs to the design; false when the key is
// not the design's. problem gets the refusal.
bool readDesignLine(const std::string& key, const std::string& value,
                    const GridParameters& parameters, DesignConfig& design, Problem& problem);
// The design's lines of the record, after the grid's.
std::string designRecord(const DesignConfig& design);
