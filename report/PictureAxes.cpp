#include "report/PictureAxes.h"

// The options that take several values, in the order given.
std::vector<std::size_t> variedAxes(const RunPlan& plan) {
    std::vector<std::size_t> varied;
    for (std::size_t a = 0; a < plan.axes().size(); ++a) {
        if (plan.axes()[a].values.size() > 1)
            varied.push_back(a);
    }
    return varied;
}

// The axis a picture runs along: the first that takes several values, else the first.
std::size_t leadingAxis(const RunPlan& plan) {
    const std::vector<std::size_t> varied = variedAxes(plan);
    return varied.empty() ? 0 : varied.front();
}

// A setting's values of the axes that vary, but the one left out: a series' name.
std::string seriesName(const RunPlan& plan, long long setting, std::size_t leftOut) {
    const std::vector<std::size_t> chosen = plan.valuesOf(setting);
    std::string name;
    for (std::size_t a = 0; a < plan.axes().size(); ++a) {
        const GridAxis& axis = plan.axes()[a];
        if (a == leftOut || axis.values.size() < 2)
            continue;
        name += (name.empty() ? "" : ", ") + std::string(axis.parameter->name) + " " +
                axis.values[chosen[a]].text;
    }
    return name.empty() ? "all runs" : name;
}

std::string axisLabel(const GridAxis& axis) {
    return axis.parameter->axisLabel;
}

std::string fixedValuesNote(const RunPlan& plan) {
    const RunConfig defaults;
    std::string note;
    for (const GridAxis& axis : plan.axes()) {
        if (axis.values.size() != 1)
            continue;
        RunConfig config;
        axis.parameter->apply(config, axis.values[0].value);
        if (axis.parameter->column(config) == axis.parameter->column(defaults))
            continue;
        note += ", " + axis.parameter->name + " " + axis.values[0].text;
    }
    return note.empty() ? "" : ", with" + note.substr(1);
}

// Tick labels at the values' places 0, 1, ... as the values were given: "1/120" and "1/60"
// read better than 0.00833 and 0.0167 crowded at one end of a numeric axis, and a range of
// even steps looks the same either way. Past about fifteen labels, every so many is shown.
void writeTicks(DataFile& data, const GridAxis& axis) {
    data.block();
    const std::size_t count = axis.values.size();
    const std::size_t every = (count + 14) / 15;
    for (std::size_t v = 0; v < count; v += every)
        data.row({static_cast<double>(v)}, {axis.values[v].text});
}
