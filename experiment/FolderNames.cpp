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
        std::vector<std::string> all = {"experiment.txt",
                                        "runs.csv",
                                        "series.csv",
                                        "timings.csv",
                                        "events.csv",
                                        "linelist.csv",
                                        "linelist-contacts.csv",
                                        "rt.csv",
                                        "summary.csv",
                                        "design.csv",
                                        "sensitivity.csv"};
        all.insert(all.end(), experimentPictureNames().begin(), experimentPictureNames().end());
        return all;
    }();
    return names;
}

const std::vector<std::string>& runRowsFilePrefixes() {
    static const std::vector<std::string> prefixes = {".series-of-run-",   ".events-of-run-",
                                                      ".epidemic-of-run-", ".linelist-of-run-",
                                                      ".contacts-of-run-", ".rt-of-run-"};
    return prefixes;
}
