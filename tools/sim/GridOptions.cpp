#include "tools/sim/GridOptions.h"

#include <algorithm>

#include "experiment/RunPlan.h"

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
        options_.push_back({&parameter, parameter.fallback, nullptr});
        Option& option = options_.back();
        option.cli = app.add_option("--" + std::string(parameter.name), option.text, parameter.help)
                         ->type_name(parameter.valueName)
                         ->default_str(parameter.fallback);
    }
}

std::string GridOptions::read(const CLI::App& app, long long maxRuns,
                              ExperimentConfig& experiment) const {
    std::vector<const Option*> order;
    for (const CLI::Option* given : app.parse_order()) {
        for (const Option& option : options_) {
            if (option.cli == given && std::find(order.begin(), order.end(), &option) == order.end())
                order.push_back(&option);
        }
    }
    for (const Option& option : options_) {
        if (option.parameter->alwaysInTables &&
            std::find(order.begin(), order.end(), &option) == order.end())
            order.push_back(&option);
    }

    experiment.grid.clear();
    experiment.parameters = &parameters_;
    // Counted without overflow: the settings as exact decimal digits, and as a number only
    // while it is within maxRuns, which no product beyond it can come back to.
    std::string settingsText = "1";
    long long settings = 1;
    bool tooMany = false;
    for (const Option* option : order) {
        GridAxis axis;
        axis.parameter = option->parameter;
        const std::string name = "--" + std::string(option->parameter->name);
        const std::string problem = parseGridValues(
            name, option->text,
            [&](std::string& text) { return option->parameter->check(name, text); }, maxRuns,
            axis.values);
        if (!problem.empty())
            return problem;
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
