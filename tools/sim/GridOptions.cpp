#include "tools/sim/GridOptions.h"

#include <algorithm>

#include "plan/GridAssembly.h"

GridOptions::GridOptions(CLI::App& app, const GridParameters& parameters)
    : parameters_(parameters) {
    for (const GridParameter& parameter : parameters.all()) {
        if (parameter.setWithSet)
            continue;
        options_.push_back({&parameter, parameter.fallback, nullptr});
        Option& option = options_.back();
        option.cli = app.add_option("--" + parameter.name, option.text, parameter.help)
                         ->type_name(parameter.valueName)
                         ->default_str(parameter.fallback);
    }
    set_ = app.add_option("--set", sets_,
                          "A model parameter's value, or a list or range of them for a grid "
                          "(repeatable; dreadmoor-sim params lists them)")
               ->type_name("NAME=VALUES")
               ->expected(1)
               ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    params_ = app.add_option("--params", paramsFiles_,
                             "A TOML file of model parameters (dreadmoor-sim params --toml "
                             "writes one); --set takes the place of its values")
                  ->type_name("FILE")
                  ->expected(1)
                  ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

std::string GridOptions::addSetting(const ParamSetting& setting, bool fromFile,
                                    std::vector<Given>& given) const {
    const std::string option = fromFile ? setting.from : "--set";
    const GridParameter* parameter = parameters_.find(setting.name);
    if (parameter == nullptr)
        return unknownParameter(option, setting.name);
    if (!parameter->setWithSet)
        return option + " " + setting.name + ": give it as --" + setting.name;
    for (Given& earlier : given) {
        if (earlier.parameter != parameter)
            continue;
        if (fromFile || !earlier.fromFile)
            return "--set " + setting.name + " is given twice";
        // The command line's value takes the place of the file's.
        earlier = {parameter, setting.values, false, ""};
        return "";
    }
    given.push_back({parameter, setting.values, fromFile,
                     fromFile ? setting.from + ": " + setting.name : ""});
    return "";
}

std::string GridOptions::givenInOrder(const CLI::App& app, std::vector<Given>& given) const {
    std::size_t sets = 0, files = 0;
    for (const CLI::Option* option : app.parse_order()) {
        std::vector<ParamSetting> settings(1);
        bool fromFile = false;
        if (option == set_) {
            const Problem problem = readSetting(sets_[sets++], settings[0]);
            if (problem)
                return problem.text();
        } else if (option == params_) {
            settings.clear();
            fromFile = true;
            const Problem problem = readParamsFile(paramsFiles_[files++], settings);
            if (problem)
                return problem.text();
        } else {
            settings.clear();
            for (const Option& own : options_) {
                const bool named = std::any_of(given.begin(), given.end(), [&](const Given& g) {
                    return g.parameter == own.parameter;
                });
                if (own.cli == option && !named)
                    given.push_back({own.parameter, own.text, false, ""});
            }
        }
        for (const ParamSetting& setting : settings) {
            const std::string problem = addSetting(setting, fromFile, given);
            if (!problem.empty())
                return problem;
        }
    }
    return "";
}

std::string GridOptions::read(const CLI::App& app, long long maxRuns, ExperimentConfig& experiment,
                              std::set<std::string>& named) const {
    std::vector<Given> order;
    const std::string problem = givenInOrder(app, order);
    if (!problem.empty())
        return problem;
    std::vector<GivenValues> given;
    for (const Given& one : order) {
        named.insert(one.parameter->name);
        given.push_back({one.parameter, one.text, one.from});
    }
    return assembleGrid(parameters_, given, maxRuns, experiment).text();
}
