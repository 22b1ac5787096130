#include "tools/sim/GrowingDesign.h"

#include <cmath>
#include <string>

#include "plan/ExperimentRecord.h"
#include "plan/RunPlan.h"
#include "platform/MessageText.h"
#include "platform/StopSignals.h"
#include "report/Sensitivity.h"
#include "tools/sim/BatchReports.h"

namespace {

long long sizeOf(const DesignConfig& design) {
    return design.kind == DesignKind::morris ? design.trajectories : design.samples;
}

std::string sizeText(const DesignConfig& design) {
    return std::to_string(sizeOf(design)) +
           (design.kind == DesignKind::morris ? " trajectories" : " samples");
}

}  // namespace

int runUntilNarrow(Options& options, std::FILE* summaryOut, ResumePoint resume) {
    ExperimentConfig& experiment = options.experiment;
    for (;;) {
        const int status = runReportedBatch(options, summaryOut, resume);
        if (status != 0 || stopSignal() != 0)
            return status;
        const DesignConfig& design = experiment.design();
        const double widest = widestInterval(sensitivityIn(options.outDir, runPlanOf(experiment)));
        if (std::isnan(widest)) {
            std::fprintf(stderr,
                         "dreadmoor-sim: --until-ci %s: no index of a varied parameter has an "
                         "interval to narrow (no output varied over the design's runs)\n",
                         design.untilCiText.c_str());
            return 1;
        }
        char width[64];
        std::snprintf(width, sizeof width, "the widest interval is %.6g", widest);
        const DesignConfig larger = doubled(design);
        // A design of a few samples has intervals of next to nothing to say.
        if (widest < design.untilCi && sizeOf(design) >= fewestFirmSamples) {
            std::fprintf(stderr, "dreadmoor-sim: %s, narrower than --until-ci %s, at %s\n", width,
                         design.untilCiText.c_str(), sizeText(design).c_str());
            return 0;
        }
        if (designPointCount(larger) > options.maxRuns / experiment.runs) {
            std::fprintf(stderr,
                         "dreadmoor-sim: %s at %s, not narrower than --until-ci %s; twice the "
                         "design would pass --max-runs %lld, so it stops here\n",
                         width, sizeText(design).c_str(), design.untilCiText.c_str(),
                         options.maxRuns);
            return 0;
        }
        const std::string why = sizeOf(design) < fewestFirmSamples
                                    ? "fewer than " + std::to_string(fewestFirmSamples)
                                    : "not narrower than --until-ci " + design.untilCiText;
        std::fprintf(stderr, "dreadmoor-sim: %s at %s, %s: going on with %s\n", width,
                     sizeText(design).c_str(), why.c_str(), sizeText(larger).c_str());
        experiment.setDesign(larger);
        resume = finishedRunsIn(options.outDir, runPlanOf(experiment), experiment);
        if (!resume.problem.empty()) {
            std::fprintf(stderr, "dreadmoor-sim: %s\n", printable(resume.problem).c_str());
            return 1;
        }
    }
}

void takeGrownDesign(Options& options) {
    ExperimentConfig& experiment = options.experiment;
    std::string text;
    if (experiment.design().untilCi <= 0.0 || readRecordIn(options.outDir, text))
        return;
    ExperimentConfig recorded;
    if (readExperimentRecord(text, *experiment.parameters, recorded))
        return;
    DesignConfig design = experiment.design();
    design.samples = recorded.design().samples;
    design.trajectories = recorded.design().trajectories;
    if (sizeOf(design) <= sizeOf(experiment.design()))
        return;
    ExperimentConfig grown = experiment;
    grown.setDesign(design);
    if (experimentRecord(grown) == text)
        experiment = grown;
}
