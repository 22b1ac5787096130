#include "calibration/CalibrationState.h"

#include <cmath>
#include <set>

Problem checkProblem(const CalibrationProblem& problem) {
    if (problem.priors.empty())
        return "a calibration needs at least one parameter";
    std::set<std::string> names;
    for (const Prior& prior : problem.priors) {
        const Problem problemText = checkPrior(prior);
        if (problemText)
            return problemText;
        if (!names.insert(prior.name).second)
            return "the parameter " + prior.name + " is calibrated twice";
    }
    if (problem.observed.empty())
        return "a calibration needs at least one observed statistic";
    for (double value : problem.observed) {
        if (!std::isfinite(value))
            return "every observed statistic must be a finite number";
    }
    const CalibrationSettings& settings = problem.settings;
    if (settings.particles < 2 || settings.particles > 100000000)
        return "the particles of a generation must be from 2 to 100000000";
    if (!(settings.quantile > 0.0 && settings.quantile < 1.0))
        return "the tolerance's quantile must be above 0 and below 1";
    return "";
}

Problem checkRules(const StoppingRules& rules, const CalibrationProblem& problem) {
    if (rules.budget < 0 || rules.maxGenerations < 0 || !(rules.targetTolerance >= 0.0) ||
        !(rules.minAcceptanceRate >= 0.0 && rules.minAcceptanceRate <= 1.0))
        return "the stopping rules must be 0 or above, the acceptance rate at most 1";
    if (rules.budget > 0 && rules.budget < problem.settings.particles)
        return "a budget of " + std::to_string(rules.budget) +
               " simulations cannot finish even the first generation of " +
               std::to_string(problem.settings.particles) + " particles";
    if (rules.budget == 0 && rules.maxGenerations == 0 && rules.minAcceptanceRate == 0.0)
        return "nothing would end the calibration: give a budget, a number of generations or "
               "a minimum acceptance rate";
    return "";
}
