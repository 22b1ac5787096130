#pragma once

#include <string>

#include "plan/RunPlan.h"
#include "platform/Problem.h"

// A design whose runs a point grow from R to 2R keeps its finished runs: the runs of a point
// with R runs are the first R of its runs with 2R (plan/DesignPoints.h keeps their seeds),
// but run r of point p is run pR + r of the one and p(2R) + r of the other. The folder's
// tables, numbered for `from`, are copied renumbered for `to` into the names an interrupted
// experiment's tables are set aside under (setAsidePathIn), each whole or not at all, so
// that the larger experiment goes on from them as from an interrupted one
// (finishedRunsIn) while the tables under their names stay as they were: a stop before the
// larger experiment's record is written leaves the smaller one's folder as it was, one
// after goes on with the larger one. The reason it cannot, in one line, or none.
Problem setAsideRenumbered(const std::string& dir, const RunPlan& from, const RunPlan& to);
