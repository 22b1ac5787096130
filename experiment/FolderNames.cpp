#include "experiment/FolderNames.h"

const std::vector<std::string>& experimentPictureNames() {
    static const std::vector<std::string> names = {
        "outcomes.png",    "outcomes.svg",    "populations.png", "populations.svg",
        "generations.png", "generations.svg", "epidemics.png",   "epidemics.svg",
        "sensitivity.png", "sensitivity.svg"};
    return names;
}

const std::vector<std::string>& experimentFileNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all = {"experiment.txt", "runs.csv",       "series.csv",
                                        "timings.csv",    "events.csv",     "summary.csv",
                                        "design.csv",     "sensitivity.csv"};
        all.insert(all.end(), experimentPictureNames().begin(), experimentPictureNames().end());
        return all;
    }();
    return names;
}
