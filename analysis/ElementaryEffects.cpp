#include "analysis/ElementaryEffects.h"

#include <limits>

std::vector<std::vector<double>> elementaryEffects(const std::vector<MorrisStep>& steps,
                                                   std::size_t parameters,
                                                   std::size_t trajectories) {
    std::vector<std::vector<double>> effects(
        parameters, std::vector<double>(trajectories, std::numeric_limits<double>::quiet_NaN()));
    for (const MorrisStep& step : steps) {
        if (step.change != 0.0)
            effects[step.parameter][step.trajectory] = (step.after - step.before) / step.change;
    }
    return effects;
}
