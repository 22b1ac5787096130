#include "tools/sim/IntervalNotes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "run/StepPlan.h"
#include "tools/sim/OutputRegistry.h"

namespace {

// The note on one interval at one step, or an empty string when whole steps keep it.
std::string noteOn(const std::string& option, double seconds, const GridValue& dt,
                   const char* what) {
    const long long steps = planSteps(0.0, dt.value, seconds).rowInterval;
    const double kept = static_cast<double>(steps) * dt.value;
    // Within a hundredth of a step of whole steps, the interval is the one meant: 60 steps
    // of 1/60 s, or of 0.016667 s typed for it, are the second asked.
    if (std::fabs(seconds / dt.value - static_cast<double>(steps)) <= 0.01)
        return "";
    // Ten digits: 14 steps of 0.07 s are 0.98 s to the reader, not 0.9800000000000001.
    char every[32];
    std::snprintf(every, sizeof every, "%.10g", kept);
    return option + " " + exactNumber(seconds) + " at --dt " + dt.text + " is " +
           std::to_string(steps) + (steps == 1 ? " step" : " steps") + ": " + what + " every " +
           every + " s";
}

}  // namespace

std::vector<std::string> roundedIntervalNotes(const Options& options) {
    const ExperimentConfig& experiment = options.experiment;
    std::vector<GridValue> steps = {{exactNumber(experiment.base.dt), experiment.base.dt}};
    for (const GridAxis& axis : experiment.grid()) {
        if (axis.parameter->name == "dt")
            steps = axis.values;
    }
    // A design's points each have a step of their own: too many to note one by one.
    for (const DesignRange& range : experiment.design().vary) {
        if (range.parameter->name == "dt")
            return {};
    }
    struct Interval {
        std::string option;
        double seconds;
        const char* what;
    };
    std::vector<Interval> intervals = {{"--every", experiment.base.every, "a row"}};
    for (const OutputRequest& output : options.outputs) {
        if (output.entry->takesSeconds)
            intervals.push_back({optionOf(*output.entry), output.every, "a snapshot"});
    }
    if (options.checkpointEvery > 0.0)
        intervals.push_back({"--checkpoint-every", options.checkpointEvery, "a state saved"});
    std::vector<std::string> notes;
    for (const Interval& interval : intervals) {
        for (const GridValue& dt : steps) {
            const std::string note = noteOn(interval.option, interval.seconds, dt, interval.what);
            // Two snapshot files at one interval need one note.
            if (!note.empty() && std::find(notes.begin(), notes.end(), note) == notes.end())
                notes.push_back(note);
        }
    }
    return notes;
}
