// dreadmoor._core: the run core, its states, its parameters and the experiment engine for
// Python. The package around it (dreadmoor/__init__.py) adds the tables as pandas frames.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <mutex>

#include "agents/ModelParamTable.h"
#include "cli/NearestName.h"
#include "platform/MessageText.h"
#include "python/Arguments.h"
#include "python/ExperimentRun.h"
#include "python/PythonValues.h"
#include "python/RunBinding.h"
#include "python/StopGuard.h"

namespace py = pybind11;

namespace {

py::dict parameters() {
    py::dict table;
    for (const ModelParamInfo& info : modelParamTable()) {
        py::dict entry;
        entry["default"] = static_cast<double>(info.get(ModelParams()));
        entry["unit"] = info.unit;
        entry["min"] = static_cast<double>(info.min);
        entry["max"] = static_cast<double>(info.max);
        entry["min_included"] = info.minIncluded;
        entry["max_included"] = info.maxIncluded;
        entry["range"] = info.rangeText();
        entry["meaning"] = info.meaning;
        table[py::str(info.name)] = entry;
    }
    return table;
}

// The design's lines as the package writes them: (key, text) pairs.
std::vector<Argument> designArgumentsOf(const py::list& lines) {
    std::vector<Argument> arguments;
    for (const py::handle line : lines) {
        const auto pair = line.cast<std::pair<std::string, std::string>>();
        arguments.push_back({pair.first, pair.second});
    }
    return arguments;
}

// Runs an experiment into out; the package reads the tables back. Ctrl-C stops the runs
// under way, finishes the tables of what is there and then raises KeyboardInterrupt.
py::list experiment(const std::string& out, const py::dict& options, const py::dict& grid,
                    const py::dict& params, const py::list& design, bool resume) {
    std::vector<Argument> gridArguments = argumentsOf(grid, true, true);
    const std::vector<Argument> paramArguments = argumentsOf(params, true, false);
    gridArguments.insert(gridArguments.end(), paramArguments.begin(), paramArguments.end());
    ExperimentConfig config;
    const std::string problem =
        readExperimentConfig(argumentsOf(options, false, true), gridArguments,
                             designArgumentsOf(design), config);
    if (!problem.empty())
        raiseError(PyExc_ValueError, problem);

    ExperimentEnd end;
    {
        py::gil_scoped_release free;
        // One experiment at a time: the stop handlers are the process's.
        static std::mutex running;
        const std::lock_guard<std::mutex> alone(running);
        StopGuard stops;
        end = runExperimentInto(config, out, resume, stops.flag());
        stops.passOn();
    }
    // Python's handler has had the signal: KeyboardInterrupt for Ctrl-C.
    if (PyErr_CheckSignals() != 0)
        throw py::error_already_set();
    if (!end.refusal.empty())
        raiseError(PyExc_ValueError, end.refusal);
    if (!end.failures.empty()) {
        std::string lines;
        for (const std::string& line : end.failures)
            lines += (lines.empty() ? "" : "\n") + printable(line);
        PyErr_SetString(PyExc_OSError, lines.c_str());
        throw py::error_already_set();
    }
    return py::cast(end.notes);
}

}  // namespace

PYBIND11_MODULE(_core, module) {
    module.doc() = "Dreadmoor's run core, state files, parameters and experiment engine.";
    bindRun(module);
    module.def("parameters", &parameters,
               "Every model parameter by dotted name: default, unit, min, max, whether each end "
               "is included, the range as text and its meaning.");
    // The runs an experiment may have unless max_runs says otherwise, as for dreadmoor-sim.
    module.attr("_DEFAULT_MAX_RUNS") = defaultMaxRuns;
    // Unknown keywords are TypeErrors that name the nearest keyword, as the command line does.
    module.def(
        "_nearest_name",
        [](const std::string& given, const std::vector<std::string>& names) {
            return nearestName(given, names, given.size());
        },
        py::arg("given"), py::arg("names"));
    module.def("_experiment", &experiment, py::arg("out"), py::arg("options"), py::arg("grid"),
               py::arg("params"), py::arg("design"), py::arg("resume"));
}
