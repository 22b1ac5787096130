#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/SeededStream.h"
#include "calibration/AbcSmc.h"
#include "calibration/StateText.h"

// A calibration driven as an engine drives it: a pool of simulations under way at once, which
// finish in an order drawn from a seeded stream, each answer logged as a line before it is
// reported, and the state saved as text whenever a generation finishes. It can be stopped
// after any number of answers, as a kill would stop it, and resumed from what it saved.
namespace toy {

using Simulator = std::function<std::vector<double>(const Candidate&)>;

struct Farm {
    explicit Farm(std::size_t pool = 1, std::uint64_t orderSeed = 0)
        : pool(pool), orderSeed(orderSeed) {}

    std::size_t pool;         // simulations under way at once; 1 runs them in order
    std::uint64_t orderSeed;  // which of those under way finishes next
    long long stopAfter = -1;     // answers before the kill; -1: run to the end

    // What the farm saved: the state at the start of each generation reached (its text,
    // index = generation) and every answer's line in the order they came.
    std::vector<std::string> states;
    std::vector<std::string> log;
    long long answers = 0;

    // Runs the calibration until it finishes or the farm is stopped; the reason it failed,
    // or an empty string.
    std::string run(AbcSmc& calibration, const Simulator& simulate) {
        SeededStream order(orderSeed);
        std::vector<Candidate> underWay;
        save(calibration);
        while (!calibration.finished()) {
            while (underWay.size() < pool) {
                const std::vector<Candidate> next = calibration.propose(1);
                if (next.empty())
                    break;
                underWay.push_back(next.front());
            }
            if (underWay.empty())
                return calibration.finished() ? "" : "nothing under way and nothing to propose";
            if (answers == stopAfter)
                return "";
            const std::size_t i = static_cast<std::size_t>(order.below(underWay.size()));
            const Candidate done = underWay[i];
            underWay.erase(underWay.begin() + static_cast<std::ptrdiff_t>(i));
            const Evaluation evaluation{done.generation, done.proposal, simulate(done)};
            log.push_back(evaluationLine(evaluation));
            ++answers;
            const Problem problem = calibration.report(evaluation);
            if (problem)
                return problem.text();
            save(calibration);
        }
        return "";
    }

    void save(const AbcSmc& calibration) {
        const std::size_t generation = static_cast<std::size_t>(calibration.generation());
        if (states.size() <= generation) {
            states.resize(generation + 1);
            states[generation] = stateText(calibration.problem(), calibration.state());
        }
    }
};

// A calibration read back from a saved state, with every logged answer replayed in the order
// the log holds them.
inline std::string resumed(const std::string& state, const std::vector<std::string>& log,
                           const CalibrationProblem& problem, const StoppingRules& rules,
                           std::unique_ptr<AbcSmc>& calibration) {
    CalibrationState read;
    Problem problemText = readStateText(state, problem, read);
    if (problemText)
        return problemText.text();
    calibration = std::make_unique<AbcSmc>(problem, rules, read);
    for (const std::string& line : log) {
        Evaluation evaluation;
        problemText = readEvaluationLine(line, problem.observed.size(), evaluation);
        if (!problemText)
            problemText = calibration->report(evaluation);
        if (problemText)
            return problemText.text();
    }
    return "";
}

}  // namespace toy
