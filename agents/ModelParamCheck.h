#pragma once

#include <string>

#include "agents/ModelParams.h"

// One line on the first thing wrong with the parameters, for a user to read: a value that is
// not a number, infinite or out of its range (ModelParamTable.h), or ladder bands that do not
// descend strictly from far to near. Empty when nothing is wrong.
std::string modelParamProblem(const ModelParams& params);
