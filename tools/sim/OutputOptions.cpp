#include "tools/sim/OutputOptions.h"

#include <algorithm>

#include "plan/RunPlan.h"
#include "tools/sim/OutputPaths.h"

OutputOptions::OutputOptions(CLI::App& app, const OutputRegistry& outputs, Checks& checks)
    : outputs_(outputs) {
    for (const OutputEntry& entry : outputs.all()) {
        given_.push_back({&entry, "", {}, nullptr});
        Given& given = given_.back();
        const std::string option = optionOf(entry);
        if (entry.takesSeconds) {
            // Repeatable: a CSV and an HDF5 file at once, each at its own interval.
            given.cli = app.add_option(option, given.values, entry.help)
                            ->type_name(entry.valueName)
                            ->expected(2)
                            ->allow_extra_args(false)
                            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        } else {
            given.cli = app.add_option(option, given.name, entry.help)
                            ->type_name(entry.valueName)
                            ->transform(checks.fileName(option));
        }
    }
}

std::string OutputOptions::request(const Given& given, std::size_t take,
                                   OutputRequest& request) const {
    if (!given.entry->takesSeconds) {
        request.pattern = given.name;
        return "";
    }
    const std::string option = optionOf(*given.entry);
    const std::size_t at = 2 * take;
    std::string every = given.values.size() > at ? given.values[at] : "";
    const Problem problem = checkSecondsText(option, false, nullptr, every);
    if (problem)
        return problem.text();
    readSeconds(every, request.every);
    if (given.values.size() < at + 2 || given.values[at + 1].empty())
        return option + " needs the seconds and then a file name";
    request.pattern = given.values[at + 1];
    return "";
}

std::string OutputOptions::read(Options& options) const {
    options.outputs.clear();
    const bool oneRunAlone = options.outDir.empty() && runPlanOf(options.experiment).runs() == 1;
    for (const OutputEntry* entry : outputs_.checkOrder()) {
        // The options are the registry's entries in its order.
        const Given& given = given_[static_cast<std::size_t>(entry - outputs_.all().data())];
        if (given.cli->count() == 0) {
            if (entry->standardOutputByDefault && oneRunAlone)
                options.outputs.push_back({entry, "", 0.0});
            continue;
        }
        // An output given its seconds may be given again, each time a file of its own.
        const std::size_t takes = entry->takesSeconds ? (given.values.size() + 1) / 2 : 1;
        for (std::size_t take = 0; take < std::max<std::size_t>(takes, 1); ++take) {
            OutputRequest asked;
            asked.entry = entry;
            const std::string problem = request(given, take, asked);
            if (!problem.empty())
                return problem;
            options.outputs.push_back(asked);
        }
    }
    return "";
}

std::string outputsProblem(const Options& options) {
    const RunPlan plan = runPlanOf(options.experiment);
    for (const OutputRequest& output : options.outputs) {
        const OutputEntry& entry = *output.entry;
        if (!entry.onStandardOutput.empty() && output.pattern == "-" && plan.runs() > 1)
            return optionOf(entry) + " - is standard output, which takes the " +
                   entry.onStandardOutput + " of one run; give several runs a file name with " +
                   seedField;
    }
    for (const OutputRequest& output : options.outputs) {
        if (plan.settings() > 1 && !output.pattern.empty())
            return optionOf(*output.entry) + " names a file per seed, which several settings " +
                   "of a grid would share; give one value to each grid option";
    }
    for (const OutputRequest& output : options.outputs) {
        const OutputEntry& entry = *output.entry;
        const std::string option = optionOf(entry);
        const std::string badName = entry.nameProblem ? entry.nameProblem(output.pattern) : "";
        if (!badName.empty())
            return option + " " + output.pattern + " " + badName;
        if (entry.fromStart && !options.resumePattern.empty())
            return option + " reads the run's events from its start, which a run resumed " +
                   "from its state has not seen";
        if (options.experiment.runs > 1 && !output.pattern.empty() && !hasSeedField(output.pattern))
            return option + " needs {seed} in its name when --runs is more than 1";
    }
    return "";
}
