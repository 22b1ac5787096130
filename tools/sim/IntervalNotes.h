#pragma once

#include <string>
#include <vector>

#include "tools/sim/SimOptions.h"

// A run counts whole steps, so an interval asked in seconds becomes round(S/dt) steps: --every
// 0.07 at a step of 0.05 s gives a row every 0.05 s. The notes that say so, one for each
// option (--every, --agents-every, --checkpoint-every) and step of the grid whose whole steps
// miss what was asked by more than a hundredth of a step (a step typed to a few digits,
// 0.016667 for 1/60, keeps its second), without the program's name; none when all are kept.
std::vector<std::string> roundedIntervalNotes(const Options& options);
