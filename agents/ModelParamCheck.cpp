#include "agents/ModelParamCheck.h"

#include <cmath>

#include "agents/ModelParamTable.h"

Problem modelParamProblem(const ModelParams& params) {
    for (const ModelParamInfo& info : modelParamTable()) {
        const float value = info.get(params);
        const std::string name = info.name;
        if (std::isnan(value))
            return name + " is not a number";
        if (std::isinf(value))
            return name + " is infinite";
        if (!info.admits(value)) {
            return name + " is " + paramValueText(value) + ", outside " + info.rangeText() + " " +
                   info.unit;
        }
    }
    // Out of order, the bands would leave some steps of the ladder unreachable.
    const MoodLadder& l = params.ladder;
    if (!(l.far > l.wide && l.wide > l.mid && l.mid > l.near)) {
        return "the ladder's bands must descend, ladder.far > ladder.wide > ladder.mid > "
               "ladder.near, but are " +
               paramValueText(l.far) + ", " + paramValueText(l.wide) + ", " +
               paramValueText(l.mid) + ", " + paramValueText(l.near);
    }
    return "";
}
