#include "tools/sim/DesignOptions.h"

#include <utility>

#include "plan/DesignConfig.h"
#include "plan/ExperimentConfig.h"
#include "report/Sensitivity.h"

DesignOptions::DesignOptions(CLI::App& app, Checks& checks) {
    const long long most = maxExperimentRuns;
    const std::string fromTwo = "from 2 to " + std::to_string(most);
    design_ = app.add_option("--design", kind_,
                             "A sampling design over the --vary ranges in place of a grid, its "
                             "points the settings: morris, sobol or lhs")
                  ->type_name("KIND");
    varyOption_ = app.add_option("--vary", vary_,
                                 "A parameter the design varies, uniformly over LOW to HIGH "
                                 "(whole numbers for counts); repeatable, in Sobol's order; "
                                 "seed (no range) makes the seed a factor of a sobol or lhs design")
                      ->type_name("NAME=LOW:HIGH")
                      ->expected(1)
                      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    samplesOption_ =
        app.add_option("--samples", samples_,
                       "Sobol: base samples N, so N(k+3) points for k parameters (N(k+4) with --vary seed); lhs: points")
            ->type_name("N")
            ->transform(checks.wholeNumber("--samples", 2, most, fromTwo));
    trajectoriesOption_ =
        app.add_option("--trajectories", trajectories_,
                       "Morris: trajectories R, so R(k+2) points for k parameters")
            ->type_name("N")
            ->transform(checks.wholeNumber("--trajectories", 2, most, fromTwo));
    levelsOption_ = app.add_option("--levels", levels_, "Morris: levels of each parameter, even")
                        ->type_name("P")
                        ->default_str("4")
                        ->transform(checks.wholeNumber("--levels", 2, 1000, "from 2 to 1000"));
    outputsOption_ =
        app.add_option("--outputs", outputs_,
                       "The outputs the indices are of: zombies_won, undecided, decided_at, "
                       "living_humans, living_zombies, largest_list or any numeric column of "
                       "runs.csv, comma-separated (default the six named)")
            ->type_name("NAME,...");
    untilCiOption_ = app.add_option("--until-ci", untilCi_,
                                    "Double a sobol or morris design until every index's 95% "
                                    "interval is narrower than W (up to --max-runs)")
                         ->type_name("W");
}

std::string DesignOptions::read(const GridParameters& parameters, Options& options) const {
    ExperimentConfig& experiment = options.experiment;
    if (design_->count() == 0) {
        for (const CLI::Option* option :
             {varyOption_, samplesOption_, trajectoriesOption_, levelsOption_, outputsOption_,
              untilCiOption_}) {
            if (option->count() != 0)
                return option->get_name() + " belongs to a design: give --design too";
        }
        return "";
    }
    DesignConfig design;
    Problem problem = readDesignKind(kind_, design.kind);
    if (problem)
        return problem.text();
    const bool morris = design.kind == DesignKind::morris;
    if (morris && samplesOption_->count() != 0)
        return "--samples sizes a sobol or lhs design; morris takes --trajectories and --levels";
    for (const CLI::Option* option : {trajectoriesOption_, levelsOption_}) {
        if (!morris && option->count() != 0)
            return option->get_name() + " belongs to --design morris; " + kind_ +
                   " takes --samples";
    }
    design.samples = samples_;
    design.trajectories = trajectories_;
    design.levels = levels_;
    if (untilCiOption_->count() != 0) {
        problem = readUntilCi(untilCi_, design);
        if (problem)
            return problem.text();
        if (!experiment.shard.whole())
            return "--until-ci decides after each round whether to go on, which shards cannot: "
                   "run a growing design on one machine";
    }
    if (outputsOption_->count() != 0) {
        problem = readOutputs(outputs_, design);
        for (const std::string& name : design.outputs) {
            if (!problem)
                problem = checkOutput(name);
        }
        if (problem)
            return problem.text();
    }
    for (const std::string& text : vary_) {
        problem = addVary(text, parameters, design);
        if (problem)
            return problem.text();
        if (text == seedFactorName)
            continue;
        const DesignRange& range = design.vary.back();
        if (options.given.count(range.parameter->name) != 0)
            return "--vary " + range.parameter->name + ": " + optionOf(*range.parameter) +
                   " gives it a value too; a parameter is either set or varied";
    }
    problem = checkDesign(design);
    if (problem)
        return problem.text();
    for (const GridAxis& axis : experiment.grid()) {
        if (axis.values.size() > 1)
            return "--design makes the settings from its --vary ranges; " +
                   optionOf(*axis.parameter) + " has " + std::to_string(axis.values.size()) +
                   " values: give it one, or --vary it";
    }
    if (options.outDir.empty())
        return "--design needs --out, the folder of its design, tables and indices";
    if (!options.resumePattern.empty())
        return "--design cannot go on from saved states (--resume FILE)";
    const long long points = designPointCount(design);
    if (points > options.maxRuns / experiment.runs)
        return "the design has " + std::to_string(points) + " points times --runs " +
               std::to_string(experiment.runs) + ", more runs than --max-runs " +
               std::to_string(options.maxRuns) + " allows";
    options.given.insert("design");
    experiment.setDesign(std::move(design));
    return "";
}
