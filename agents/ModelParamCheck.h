#pragma once

#include <string>

#include "agents/ModelParams.h"
#include "platform/Problem.h"

// One line on the first thing wrong with the parameters, for a user to read: a value that is
// not a number, infinite or out of its range (ModelParamTable.h), or ladder bands that do not
// descend strictly from far to near. None when nothing is wrong.
Problem modelParamProblem(const ModelParams& params);
