#include "tools/sim/PlotScaleOption.h"

void addPlotScaleOption(CLI::App& app, Checks& checks, std::string& word, const std::string& help) {
    word = "auto";
    app.add_option("--plot-scale", word, help)
        ->type_name("WORD")
        ->default_str(word)
        ->transform(checks.oneOf("--plot-scale", {"auto", "linear", "log"}));
}

PlotScale plotScaleOf(const std::string& word) {
    return word == "linear" ? PlotScale::linear
           : word == "log"  ? PlotScale::log
                            : PlotScale::automatic;
}
