#include "report/FolderReport.h"

#include <string>
#include <vector>

#include "experiment/FolderNames.h"
#include "output/gnuplot/Gnuplot.h"
#include "platform/Files.h"
#include "platform/LineFile.h"
#include "report/EnsemblePlots.h"
#include "report/ExperimentSummary.h"
#include "report/Sensitivity.h"
#include "report/SensitivityPicture.h"

namespace {

// A draft of the pictures, as the drawing names them beside their targets (".STEM.XXXXXX"
// and the extension): a kill while they are drawn leaves them behind.
bool isPictureDraft(const std::string& name) {
    std::vector<std::string> stems = experimentPictureNames();
    stems.push_back("plot");  // gnuplot's data, beside the folder's pictures
    for (const std::string& stem : stems) {
        const std::string prefix = "." + stem + ".";
        const std::size_t random = prefix.size();
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < random + 6)
            continue;
        const std::string unique = name.substr(random, 6);
        const std::string extension = name.substr(random + 6);
        if (unique.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                     "0123456789") == std::string::npos &&
            (extension == ".data" || extension == ".png" || extension == ".svg"))
            return true;
    }
    return false;
}

// What the indices do not say outright: how many are not firm, and what would firm them up.
std::string sensitivityNote(const std::vector<SensitivityRow>& rows) {
    long long loose = 0;
    for (const SensitivityRow& row : rows)
        loose += row.firm() ? 0 : 1;
    if (loose == 0)
        return "";
    return "sensitivity.csv: " + std::to_string(loose) + " of " + std::to_string(rows.size()) +
           " rows are not firm (their doubts column says why: fewer than ten samples or "
           "seeds, an index outside [0, 1] or S1 above ST beyond their intervals, or no "
           "clearer than the dummy's)";
}

ReportEnd report(const FinishedRuns& runs, PlotScale scale) {
    const std::string& dir = runs.dir;
    const RunPlan& plan = runs.plan;
    ReportEnd end;
    LineFile summary(dir + "/summary.csv", runs.stop, AtLink::replace);
    if (summary.writeLine(summaryTable(plan, runs.base, runs.outcomes)) || summary.finish()) {
        end.error = summary.error();
        return end;
    }
    std::vector<SensitivityRow> sensitivity;
    if (plan.design()) {
        sensitivity = sensitivityOf(plan, runs.base, runs.outcomes);
        // The folder's own file: a link planted under its name is replaced, not written
        // through; one that does not fit leaves the one there as it was.
        LineFile table(dir + "/sensitivity.csv", runs.stop, AtLink::replace);
        if (table.writeFirstLine(sensitivityTable(plan, sensitivity)) || table.finish()) {
            end.error = table.error();
            return end;
        }
        end.note = sensitivityNote(sensitivity);
    }
    if (!gnuplotOnPath()) {
        end.note += std::string(end.note.empty() ? "" : "; ") + "the pictures of " + dir +
                    " need gnuplot (Debian package gnuplot-nox), which is not on the PATH";
        return end;
    }
    // Drawn again by --resume after a kill that left drafts where the pictures should be.
    removeEntriesIn(dir, isPictureDraft);
    if (plan.design()) {
        end.error =
            drawSensitivity(dir, plan, sensitivity, pointOutputs(plan, runs.base, runs.outcomes), nullptr);
        return end;
    }
    end.error = drawOutcomes(dir, plan, runs.outcomes, nullptr);
    if (!end.error)
        end.error = drawPopulations(dir, plan, scale, nullptr);
    if (!end.error)
        end.error = drawGenerations(dir, plan, runs.outcomes, nullptr);
    if (!end.error)
        end.error = drawEpidemics(dir, plan, runs.outcomes, runs.base.seconds, nullptr);
    return end;
}

}  // namespace

ExperimentReport folderReport(PlotScale scale) {
    return [scale](const FinishedRuns& runs) { return report(runs, scale); };
}
