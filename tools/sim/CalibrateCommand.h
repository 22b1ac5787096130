#pragma once

#include <string>
#include <vector>

// dreadmoor-sim calibrate: the model's parameters fitted to an observed curve by ABC-SMC.
// Returns the exit status: 0 done, 1 a file could not be written, 2 bad input.
int runCalibrateCommand(const std::vector<std::string>& args);
