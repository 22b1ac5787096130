#include "python/RunBinding.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "agents/ModelParamTable.h"
#include "agents/World.h"
#include "cli/Numbers.h"
#include "epidemic/Epidemic.h"
#include "epidemic/Intervals.h"
#include "epidemic/LineList.h"
#include "epidemic/Reproduction.h"
#include "output/csv/CasesCsv.h"
#include "output/csv/Csv.h"
#include "output/csv/EpidemicCsv.h"
#include "output/csv/EventsCsv.h"
#include "run/AgentColumns.h"
#include "python/Arguments.h"
#include "python/PythonValues.h"
#include "run/RunEvents.h"
#include "run/Simulation.h"
#include "run/SimulationRun.h"
#include "run/StepPlan.h"
#include "state/RunState.h"
#include "state/StateFile.h"

namespace py = pybind11;

namespace {

// A run's events from its start, as --events logs them, and the epidemic they make.
class RunEpidemic {
public:
    explicit RunEpidemic(SimulationRun& run)
        : tally_(run.config().population.zombies, run.config().population.humans),
          log_(eventsSchema().header()),
          recorder_(run, [this](const RunEvent& event) {
              tally_.add(event);
              log_ += eventRow(event);
              return true;
          }) {}

    const EpidemicTally& tally() const { return tally_; }
    const std::string& log() const { return log_; }

private:
    EpidemicTally tally_;
    std::string log_;
    RunEventRecorder recorder_;
};

// A run and the one thread using it. Stepping lets go of the GIL, so without this a second
// thread could read or step the world while the first is stepping it.
class PyRun {
public:
    explicit PyRun(std::unique_ptr<SimulationRun> run, bool logEvents = false)
        : run_(std::move(run)),
          epidemic_(logEvents ? std::make_unique<RunEpidemic>(*run_) : nullptr) {}

    // Holds the run for one call, refusing a second thread meanwhile.
    class Use {
    public:
        explicit Use(PyRun& owner) : owner_(owner) {
            if (owner_.busy_.exchange(true))
                throw std::runtime_error("this Run is in use by another thread");
        }
        ~Use() { owner_.busy_.store(false); }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        SimulationRun& run() { return *owner_.run_; }
        // Null for a run that does not log its events.
        const RunEpidemic* epidemic() const { return owner_.epidemic_.get(); }

    private:
        PyRun& owner_;
    };

private:
    std::unique_ptr<SimulationRun> run_;
    std::unique_ptr<RunEpidemic> epidemic_;  // watches run_, so goes before it
    std::atomic<bool> busy_{false};
};

bool pastAgentLimit(const SimulationRun& run) {
    return run.world().size() > run.config().maxAgents;
}

// How often stepping takes the GIL back to let Python handle a signal.
constexpr std::chrono::milliseconds signalCheck(20);

// Steps until the run has taken `last` steps or its list has grown past its agent limit, as
// dreadmoor-sim stops it there. Returns the steps taken. A signal that Python's handler
// turns into an exception (Ctrl-C: KeyboardInterrupt) ends it between two steps, so the run
// stays at a whole step and can go on.
long long stepUntil(SimulationRun& run, long long last) {
    const long long first = run.steps();
    bool interrupted = false;
    {
        py::gil_scoped_release free;
        auto checked = std::chrono::steady_clock::now();
        while (run.steps() < last && !pastAgentLimit(run) && !interrupted) {
            run.step();
            const auto now = std::chrono::steady_clock::now();
            if (now - checked >= signalCheck) {
                checked = now;
                py::gil_scoped_acquire held;
                interrupted = PyErr_CheckSignals() != 0;
            }
        }
    }
    if (interrupted)
        throw py::error_already_set();
    return run.steps() - first;
}

std::unique_ptr<PyRun> newRun(const py::object& seed, const py::object& dt, const py::object& humans,
                              const py::object& zombies, const py::object& width,
                              const py::object& height, const py::object& maxAgents,
                              const py::object& params, bool events) {
    std::vector<Argument> options = {{"seed", valueText(seed, "seed")}};
    const std::pair<const char*, const py::object*> given[] = {
        {"dt", &dt},       {"humans", &humans}, {"zombies", &zombies},
        {"width", &width}, {"height", &height}, {"max-agents", &maxAgents}};
    for (const auto& [name, value] : given) {
        if (!value->is_none())
            options.push_back({name, valueText(*value, name)});
    }
    std::vector<Argument> paramArguments;
    if (!params.is_none())
        paramArguments = argumentsOf(py::dict(params), false, false);
    RunConfig config;
    const std::string problem = readRunConfig(options, paramArguments, config);
    if (!problem.empty())
        raiseError(PyExc_ValueError, problem);
    std::unique_ptr<SimulationRun> run;
    {
        // A large starting population takes a while to place.
        py::gil_scoped_release free;
        run = std::make_unique<SimulationRun>(config);
    }
    return std::make_unique<PyRun>(std::move(run), events);
}

// A table of the run's epidemic as CSV text, the bytes dreadmoor-sim writes for it.
std::string epidemicTable(PyRun& self, const std::string& name) {
    PyRun::Use use(self);
    const RunEpidemic* epidemic = use.epidemic();
    if (epidemic == nullptr) {
        raiseError(PyExc_ValueError,
                   name + ": this Run does not log its events; make it with "
                          "Run(seed, ..., events=True) (a run loaded from its state cannot: "
                          "its events before the state are not known)");
    }
    const EpidemicTally& tally = epidemic->tally();
    if (name == "events")
        return epidemic->log();
    if (name == "measures")
        return epidemicSchema().header() + epidemicFields(tally.measures()) + "\n";
    if (name == "line_list")
        return lineListTable(lineListOf(tally));
    if (name == "contacts")
        return contactsTable(lineListOf(tally));
    if (name == "intervals")
        return intervalPairsTable(intervalPairsOf(tally));
    if (name == "rt")
        return reproductionTable(reproductionOverTime(tally, use.run().time()));
    raiseError(PyExc_ValueError, "no epidemic table " + name);
}

// The bytes of anything that holds them: bytes, bytearray, memoryview.
std::vector<unsigned char> bytesOf(const py::handle& data) {
    const auto bytes = py::reinterpret_steal<py::bytes>(PyBytes_FromObject(data.ptr()));
    if (!bytes)
        throw py::error_already_set();
    const std::string text = bytes;
    return std::vector<unsigned char>(text.begin(), text.end());
}

std::unique_ptr<PyRun> loadRun(const py::object& source) {
    std::vector<unsigned char> bytes;
    std::string problem;
    std::string from = "the state";
    if (py::isinstance<py::bytes>(source) || py::isinstance<py::bytearray>(source) ||
        py::isinstance<py::memoryview>(source)) {
        bytes = bytesOf(source);
    } else {
        from = py::str(py::module_::import("os").attr("fspath")(source));
        py::gil_scoped_release free;
        problem = loadStateFile(from, bytes).text();
    }
    if (!problem.empty()) {
        // Missing or unreadable: the file's fault, not its contents'.
        raiseError(PyExc_OSError, problem);
    }
    std::unique_ptr<SimulationRun> run;
    {
        py::gil_scoped_release free;
        problem = runFromState(bytes, RunConfig(), run).text();
    }
    if (run == nullptr)
        raiseError(PyExc_ValueError, from + ": " + problem);
    return std::make_unique<PyRun>(std::move(run));
}

py::dict countsOf(const SimulationRun& run) {
    const PopulationCounts c = countPopulation(run.world(), run.config().population);
    const long long values[] = {c.agents,        c.livingHumans[0],     c.livingHumans[1],
                                c.livingZombies, c.deadAwaitingRising, c.births,
                                c.risings,       c.humanDeaths,         c.zombieDeaths};
    const TableSchema schema = populationSchema();
    const std::vector<std::string>& columns = schema.columns();
    py::dict counts;
    counts[py::str(columns[0])] = run.time();
    for (std::size_t i = 1; i < columns.size(); ++i)
        counts[py::str(columns[i])] = values[i - 1];
    return counts;
}

// One NumPy array per field, each filled in place: the only copy of the agents made.
py::dict agentsOf(const SimulationRun& run) {
    const auto n = static_cast<py::ssize_t>(run.world().size());
    const std::vector<std::string>& names = agentColumnNames();
    std::vector<py::array> arrays;
    auto column = [&](auto* type) {
        using T = std::remove_pointer_t<decltype(type)>;
        py::array_t<T> array(n);
        T* data = array.mutable_data();
        arrays.push_back(std::move(array));
        return data;
    };
    AgentColumns c{};
    c.agentClass = column(static_cast<std::uint8_t*>(nullptr));
    c.kind = column(static_cast<std::int32_t*>(nullptr));
    c.alive = column(static_cast<bool*>(nullptr));
    c.fleeing = column(static_cast<bool*>(nullptr));
    c.gender = column(static_cast<std::int32_t*>(nullptr));
    float** floats[] = {&c.x,       &c.y,       &c.z,     &c.headingX, &c.headingY,
                        &c.headingZ, &c.colourR, &c.colourG, &c.colourB, &c.timer,
                        &c.health,  &c.speed,   &c.strength, &c.courage, &c.hunger,
                        &c.hornyness};
    for (float** field : floats)
        *field = column(static_cast<float*>(nullptr));
    c.target = column(static_cast<std::int64_t*>(nullptr));
    {
        py::gil_scoped_release free;
        fillAgentColumns(run.world(), c);
    }
    py::dict agents;
    for (std::size_t i = 0; i < names.size(); ++i)
        agents[py::str(names[i])] = arrays[i];
    return agents;
}

py::dict paramsOf(const ModelParams& params) {
    py::dict values;
    for (const ModelParamInfo& info : modelParamTable())
        values[py::str(info.name)] = static_cast<double>(info.get(params));
    return values;
}

py::dict outcomeOf(const SimulationRun& run) {
    const Outcome& outcome = run.outcome();
    py::dict result;
    result["winner"] = winnerName(outcome.winner);
    result["time"] = outcome.winner == Winner::undecided ? py::object(py::none())
                                                         : py::object(py::float_(outcome.time));
    return result;
}

}  // namespace

void bindRun(py::module_& module) {
    using Use = PyRun::Use;
    py::class_<PyRun>(module, "Run", R"(One outbreak at a fixed step, the run dreadmoor-sim computes.

Run(seed, dt=1/60, *, humans=35, zombies=20, width=1024, height=768, max_agents=200000,
    params={'zombie.speed': 30, ...}, events=False)

events=True logs the run's events from its start, which events(), measures(), line_list(),
contacts(), intervals() and rt() hand as DataFrames; logging never changes the run.

Values are checked as dreadmoor-sim checks its options; dt also takes a fraction as text
('1/60'). A bad value raises ValueError with the command line's one line.)")
        .def(py::init(&newRun), py::arg("seed"), py::arg("dt") = py::none(), py::kw_only(),
             py::arg("humans") = py::none(), py::arg("zombies") = py::none(),
             py::arg("width") = py::none(), py::arg("height") = py::none(),
             py::arg("max_agents") = py::none(), py::arg("params") = py::none(),
             py::arg("events") = false)
        .def("_epidemic_table", &epidemicTable, py::arg("name"),
             "A table of the run's epidemic as the CSV text dreadmoor-sim writes: events, "
             "measures, line_list, contacts, intervals or rt.")
        .def(
            "_step",
            [](PyRun& self, long long n) {
                if (n < 0)
                    raiseError(PyExc_ValueError,
                               "step: n must be 0 or more; not " + std::to_string(n));
                Use use(self);
                SimulationRun& run = use.run();
                const long long room = std::numeric_limits<long long>::max() - run.steps();
                return stepUntil(run, run.steps() + std::min(n, room));
            },
            py::arg("n") = 1)
        .def(
            "_run_until",
            [](PyRun& self, const py::object& seconds) {
                std::string text = valueText(seconds, "run_until");
                const Problem problem = checkSecondsText("run_until", true, nullptr, text);
                if (problem)
                    raiseError(PyExc_ValueError, problem.text());
                Use use(self);
                SimulationRun& run = use.run();
                const double until = std::strtod(text.c_str(), nullptr);
                // As dreadmoor-sim refuses the same --seconds at the same --dt.
                if (until / run.config().dt > maxSteps) {
                    raiseError(PyExc_ValueError,
                               "run_until " + text +
                                   " at the run's dt takes too many steps (more than 1e15)");
                }
                const StepPlan plan = planSteps(until, run.config().dt, 1.0);
                if (plan.steps < run.steps()) {
                    raiseError(PyExc_ValueError, "run_until " + text + ": the run is at step " +
                                                     std::to_string(run.steps()) + ", beyond it");
                }
                return stepUntil(run, plan.steps);
            },
            py::arg("seconds"))
        .def_property_readonly("time", [](PyRun& self) { return Use(self).run().time(); },
                               "Simulated seconds: steps times dt.")
        .def_property_readonly(
            "steps", [](PyRun& self) { return Use(self).run().steps(); },
            "Steps taken since the run's start (a loaded run counts those before its state).")
        .def_property_readonly(
            "outcome", [](PyRun& self) { return outcomeOf(Use(self).run()); },
            "{'winner': 'undecided' | 'humans' | 'zombies' | 'nobody', 'time': seconds or None}")
        .def_property_readonly(
            "stopped_at_agent_limit", [](PyRun& self) { return pastAgentLimit(Use(self).run()); },
            "Whether the list has grown past max_agents, so that stepping takes no more steps.")
        .def_property_readonly(
            "seed", [](PyRun& self) { return Use(self).run().config().seed; },
            "The seed the run's random numbers were drawn from at its start.")
        .def_property_readonly(
            "dt", [](PyRun& self) { return Use(self).run().config().dt; },
            "The fixed step in seconds.")
        .def_property_readonly(
            "humans", [](PyRun& self) { return Use(self).run().config().population.humans; },
            "Humans at the start.")
        .def_property_readonly(
            "zombies", [](PyRun& self) { return Use(self).run().config().population.zombies; },
            "Zombies at the start.")
        .def_property_readonly(
            "width", [](PyRun& self) { return Use(self).run().config().width; },
            "Width of the field in pixels.")
        .def_property_readonly(
            "height", [](PyRun& self) { return Use(self).run().config().height; },
            "Height of the field in pixels.")
        .def_property_readonly(
            "max_agents", [](PyRun& self) { return Use(self).run().config().maxAgents; },
            "The agent limit: stepping stops once the list has grown past it.")
        .def_property_readonly(
            "params", [](PyRun& self) { return paramsOf(Use(self).run().config().params); },
            "The model parameters in force, by dotted name.")
        .def(
            "counts", [](PyRun& self) { return countsOf(Use(self).run()); },
            "The census now, keyed by the population CSV's columns (time_s, agents, ...).")
        .def(
            "agents", [](PyRun& self) { return agentsOf(Use(self).run()); },
            "Every field of every agent in list order, one NumPy array per field: class "
            "(0 human, 1 zombie), kind, alive, fleeing, gender, x, y, z, heading_x/y/z, "
            "colour_r/g/b, timer, health, speed, strength, courage, hunger, hornyness, and "
            "target (a place in the list, or -1).")
        .def(
            "_set",
            [](PyRun& self, const std::string& name, const py::object& value) {
                Use use(self);
                SimulationRun& run = use.run();
                ModelParams params = run.config().params;
                const std::string problem = readModelParam(name, valueText(value, name), params);
                if (!problem.empty())
                    raiseError(PyExc_ValueError, problem);
                run.setParams(params);
            },
            py::arg("name"), py::arg("value"))
        .def(
            "state",
            [](PyRun& self) {
                Use use(self);
                std::vector<unsigned char> bytes;
                {
                    py::gil_scoped_release free;
                    bytes = stateOf(use.run());
                }
                return py::bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            },
            "The run's state file as bytes, those dreadmoor-sim --save-state writes.")
        .def(
            "_save",
            [](PyRun& self, const py::object& path) {
                const std::string name = py::str(py::module_::import("os").attr("fspath")(path));
                Use use(self);
                std::string failure;
                {
                    py::gil_scoped_release free;
                    failure = saveStateFile(name, stateOf(use.run())).text();
                }
                if (!failure.empty()) {
                    raiseError(PyExc_OSError, failure);
                }
            },
            py::arg("path"))
        .def_static("_load", &loadRun, py::arg("source"))
        .def("__repr__", [](PyRun& self) {
            Use use(self);
            const SimulationRun& run = use.run();
            return "<dreadmoor.Run seed " + std::to_string(run.config().seed) + ", step " +
                   std::to_string(run.steps()) + ", " + std::to_string(run.world().size()) +
                   " agents, " + winnerName(run.outcome().winner) + ">";
        });
}
