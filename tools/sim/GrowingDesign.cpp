#include "tools/sim/GrowingDesign.h"

#include <cmath>
#include <string>

#include "experiment/RegrownRuns.h"
#include "plan/DesignPoints.h"
#include "plan/ExperimentRecord.h"
#include "plan/RunPlan.h"
#include "platform/MessageText.h"
#include "platform/StopSignals.h"
#include "report/DesignGrowth.h"
#include "report/Sensitivity.h"
#include "tools/sim/BatchReports.h"

namespace {

long long sizeOf(const DesignConfig& design) {
    return design.kind == DesignKind::morris ? design.trajectories : design.samples;
}

std::string sizeText(const DesignConfig& design, long long runs) {
    return std::to_string(sizeOf(design)) +
           (design.kind == DesignKind::morris ? " trajectories" : " samples") +
           (runs > 1 ? " with " + std::to_string(runs) + " runs a point" : "");
}

std::string widestText(const WidestIndex& widest) {
    char width[64];
    std::snprintf(width, sizeof width, "%.6g", widest.width);
    return "the widest interval is " + std::string(width) + " (" + widest.output + ", " +
           widest.parameter + ", " + widest.column + ")";
}

std::string percent(double share) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f%%", 100.0 * share);
    return text;
}

// Why the chosen part grows, for a design of several runs a point: the replicate noise
// against the point means' variance where the widest index is of the mean.
std::string reasonFor(const GrowthChoice& choice, const DesignConfig& design) {
    if (!isIndexOfTheMean(choice.widest.column))
        return choice.widest.column + " is not an index of the mean, which only more " +
               (design.kind == DesignKind::morris ? "trajectories" : "samples") + " narrow";
    if (std::isnan(choice.replicateShare))
        return choice.widest.output + " has no noise share to weigh the runs a point by";
    const std::string noise =
        "replicate noise is " + percent(choice.replicateShare) + " of the point means' variance";
    if (choice.runsAtLimit)
        return noise + ", but more than " + std::to_string(grownRunsLimit) +
               " runs a point would not keep the points' seeds";
    return noise;
}

}  // namespace

int runUntilNarrow(Options& options, std::FILE* summaryOut, ResumePoint resume) {
    ExperimentConfig& experiment = options.experiment;
    for (;;) {
        const int status = runReportedBatch(options, summaryOut, resume);
        if (status != 0 || stopSignal() != 0)
            return status;
        const DesignConfig& design = experiment.design();
        const RunPlan plan = runPlanOf(experiment);
        GrowthChoice choice =
            growthChoice(sensitivityIn(options.outDir, plan), estimateNames(plan), experiment.runs);
        if (std::isnan(choice.widest.width)) {
            std::fprintf(stderr,
                         "dreadmoor-sim: --until-ci %s: no index of a varied parameter has an "
                         "interval to narrow (no output varied over the design's runs)\n",
                         design.untilCiText.c_str());
            return 1;
        }
        const std::string widest = widestText(choice.widest);
        const std::string size = sizeText(design, experiment.runs);
        // A design of a few samples has intervals of next to nothing to say.
        const bool few = sizeOf(design) < fewestFirmSamples;
        if (choice.widest.width < design.untilCi && !few) {
            std::fprintf(stderr, "dreadmoor-sim: %s, narrower than --until-ci %s, at %s\n",
                         widest.c_str(), design.untilCiText.c_str(), size.c_str());
            return 0;
        }
        if (few)
            choice.part = GrownPart::samples;
        ExperimentConfig larger = experiment;
        if (choice.part == GrownPart::runs)
            larger.runs = 2 * experiment.runs;
        else
            larger.setDesign(doubled(design));
        if (designPointCount(larger.design()) > options.maxRuns / larger.runs) {
            std::fprintf(stderr,
                         "dreadmoor-sim: %s at %s, not narrower than --until-ci %s; twice the "
                         "design would pass --max-runs %lld, so it stops here\n",
                         widest.c_str(), size.c_str(), design.untilCiText.c_str(), options.maxRuns);
            return 0;
        }
        std::string why = few ? "fewer than " + std::to_string(fewestFirmSamples)
                              : "not narrower than --until-ci " + design.untilCiText;
        if (!few && experiment.runs > 1)
            why += "; " + reasonFor(choice, design);
        const std::string next = choice.part == GrownPart::runs
                                     ? std::to_string(larger.runs) + " runs a point"
                                     : sizeText(larger.design(), larger.runs);
        std::fprintf(stderr, "dreadmoor-sim: %s at %s, %s: going on with %s\n", widest.c_str(),
                     size.c_str(), why.c_str(), next.c_str());
        Problem problem = checkExperiment(larger);
        if (!problem && choice.part == GrownPart::runs)
            problem = setAsideRenumbered(options.outDir, plan, runPlanOf(larger));
        if (!problem) {
            experiment = larger;
            resume = finishedRunsIn(options.outDir, runPlanOf(experiment), experiment);
            problem = resume.problem;
        }
        if (problem) {
            std::fprintf(stderr, "dreadmoor-sim: %s\n", printable(problem.text()).c_str());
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
    // The runs a point grow only from two or more.
    const bool runsGrew = experiment.runs > 1 && recorded.runs > experiment.runs;
    if (sizeOf(design) < sizeOf(experiment.design()) ||
        (sizeOf(design) == sizeOf(experiment.design()) && !runsGrew))
        return;
    ExperimentConfig grown = experiment;
    grown.setDesign(design);
    if (runsGrew)
        grown.runs = recorded.runs;
    if (experimentRecord(grown) == text)
        experiment = grown;
}
