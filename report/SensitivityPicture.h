#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "plan/RunPlan.h"
#include "platform/Problem.h"
#include "report/Sensitivity.h"

// sensitivity.png/.svg, a panel per output: for a Sobol design S1 and ST of each parameter
// side by side with their intervals, the seed's and the dummy's beside them; for Morris mu* against
// sigma, each parameter a point with both intervals; for a Latin hypercube the output of every
// point against each parameter, a row of panels per output. None on success, else one line.
Problem drawSensitivity(const std::string& dir, const RunPlan& plan,
                        const std::vector<SensitivityRow>& rows,
                        const std::vector<std::vector<double>>& pointOutputs,
                        const std::atomic<bool>* stop);
