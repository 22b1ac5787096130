#pragma once

#include <cstddef>
#include <vector>

// One step of a Morris trajectory: the parameter it moved, by how much in units of that
// parameter's range (signed: a step down is negative), and the output before and after.
struct MorrisStep {
    std::size_t trajectory = 0;
    std::size_t parameter = 0;
    double change = 0.0;
    double before = 0.0;
    double after = 0.0;
};

// Morris's (1991) elementary effects, (after - before) / change: the output's change per
// whole range of the parameter, its sign the direction the output moves as the parameter
// grows, whichever way the step went. [parameter][trajectory], NaN where a trajectory has
// no step of that parameter, an output is missing, or the step did not move the value (a
// count whose range rounds two levels to one number).
std::vector<std::vector<double>> elementaryEffects(const std::vector<MorrisStep>& steps,
                                                   std::size_t parameters,
                                                   std::size_t trajectories);
