#include "tools/sim/GridOptions.h"

#include <algorithm>

#include "plan/RunPlan.h"

namespace {

// The decimal digits of number times factor, exact however long: a refused grid's run count
// can be far beyond any integer type (five axes of ten million values).
std::string timesText(const std::string& number, unsigned long long factor) {
    std::string product;
    unsigned long long carry = 0;
    for (auto digit = number.rbegin(); digit != number.rend(); ++digit) {
        carry += static_cast<unsigned long long>(*digit - '0') * factor;
        product.insert(product.begin(), static_cast<char>('0' + carry % 10));
        carry /= 10;
    }
    for (; carry > 0; carry /= 10)
        product.insert(product.begin(), static_cast<char>('0' + carry % 10));
    const std::string::size_type first = product.find_first_not_of('0');
    return first == std::string::npos ? "0" : product.substr(first);
}

}  // namespace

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
    const std::string option = fromFile ? "--params" : "--set";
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
        earlier = {parameter, setting.values, false};
        return "";
    }
    given.push_back({parameter, setting.values, fromFile});
    return "";
}

std::string GridOptions::givenInOrder(const CLI::App& app, std::vector<Given>& given) const {
    std::size_t sets = 0, files = 0;
    for (const CLI::Option* option : app.parse_order()) {
        std::vector<ParamSetting> settings(1);
        bool fromFile = false;
        if (option == set_) {
            const std::string problem = readSetting(sets_[sets++], settings[0]);
            if (!problem.empty())
                return problem;
        } else if (option == params_) {
            settings.clear();
            fromFile = true;
            const std::string problem = readParamsFile(paramsFiles_[files++], settings);
            if (!problem.empty())
                return problem;
        } else {
            settings.clear();
            for (const Option& own : options_) {
                const bool named = std::any_of(given.begin(), given.end(), [&](const Given& g) {
                    return g.parameter == own.parameter;
                });
                if (own.cli == option && !named)
                    given.push_back({own.parameter, own.text, false});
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
    for (const Given& given : order)
        named.insert(given.parameter->name);
    for (const Option& option : options_) {
        const bool given = std::any_of(order.begin(), order.end(), [&](const Given& g) {
            return g.parameter == option.parameter;
        });
        if (option.parameter->alwaysInTables && !given)
            order.push_back({option.parameter, option.text, false});
    }

    experiment.grid.clear();
    experiment.parameters = &parameters_;
    // Counted without overflow: the settings as exact decimal digits, and as a number only
    // while it is within maxRuns, which no product beyond it can come back to.
    std::string settingsText = "1";
    long long settings = 1;
    bool tooMany = false;
    for (const Given& given : order) {
        GridAxis axis;
        axis.parameter = given.parameter;
        const std::string name = optionOf(*given.parameter);
        const std::string refused = parseGridValues(
            name, given.text, [&](std::string& text) { return given.parameter->check(name, text); },
            maxRuns, axis.values);
        if (!refused.empty())
            return refused;
        const auto values = static_cast<long long>(axis.values.size());
        settingsText = timesText(settingsText, static_cast<unsigned long long>(values));
        tooMany = tooMany || (values > 0 && settings > maxRuns / values);
        if (!tooMany)
            settings *= values;
        experiment.grid.push_back(std::move(axis));
    }
    if (tooMany || settings > maxRuns / experiment.runs) {
        const std::string runs =
            timesText(settingsText, static_cast<unsigned long long>(experiment.runs));
        return "the experiment has " + runs + " runs (" + settingsText +
               (settingsText == "1" ? " setting" : " settings") + " times --runs " +
               std::to_string(experiment.runs) + "), more than --max-runs " +
               std::to_string(maxRuns) + " allows";
    }
    experiment.base = runPlanOf(experiment).configOf(0, experiment.base);
    return "";
}
