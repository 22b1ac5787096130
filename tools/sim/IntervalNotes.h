#pragma once

#include <string>
#include <vector>

#include "tools/sim/SimOptions.h"

// A run counts whole steps, so an interval asked in seconds becomes round(S/dt) steps: --every
// 0.07 at a step of 0.05 s gives a row every 0.05 s. The notes that say so, one for each
// option (--every, --agents-every, --checkpoint-every) and step of the grid whose whole steps
// differ from what was asked, without the program's name; none when every interval is kept.
std::vector<std::string> roundedIntervalNotes(const Options& options);
