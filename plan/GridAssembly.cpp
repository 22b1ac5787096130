#include "plan/GridAssembly.h"

#include <algorithm>
#include <utility>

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

// The parameters given, each once, then those every table shows at their fallback.
std::string axesInOrder(const GridParameters& parameters, const std::vector<GivenValues>& given,
                        std::vector<GivenValues>& order) {
    const auto named = [&](const GridParameter& parameter) {
        return std::any_of(order.begin(), order.end(),
                           [&](const GivenValues& g) { return g.parameter == &parameter; });
    };
    for (const GivenValues& values : given) {
        if (named(*values.parameter))
            return optionOf(*values.parameter) + " is given twice";
        order.push_back(values);
    }
    for (const GridParameter& parameter : parameters.all()) {
        if (parameter.alwaysInTables && !named(parameter))
            order.push_back({&parameter, parameter.fallback, ""});
    }
    return "";
}

}  // namespace

Problem assembleGrid(const GridParameters& parameters, const std::vector<GivenValues>& given,
                     long long maxRuns, ExperimentConfig& experiment) {
    std::vector<GivenValues> order;
    const std::string problem = axesInOrder(parameters, given, order);
    if (!problem.empty())
        return problem;
    // Counted without overflow: the settings as exact decimal digits, and as a number only
    // while it is within maxRuns, which no product beyond it can come back to.
    std::vector<GridAxis> grid;
    std::string settingsText = "1";
    long long settings = 1;
    bool tooMany = false;
    for (const GivenValues& values : order) {
        GridAxis axis;
        const Problem refused =
            readGridAxis(*values.parameter, values.text, maxRuns, axis, values.from);
        if (refused)
            return refused;
        const auto count = static_cast<long long>(axis.values.size());
        settingsText = timesText(settingsText, static_cast<unsigned long long>(count));
        tooMany = tooMany || (count > 0 && settings > maxRuns / count);
        if (!tooMany)
            settings *= count;
        grid.push_back(std::move(axis));
    }
    const long long runs = experiment.runs;
    if (tooMany || settings > maxRuns / runs) {
        return "the experiment has " +
               timesText(settingsText, static_cast<unsigned long long>(runs)) + " runs (" +
               settingsText + (settingsText == "1" ? " setting" : " settings") + " times --runs " +
               std::to_string(runs) + "), more than --max-runs " + std::to_string(maxRuns) +
               " allows";
    }
    experiment.parameters = &parameters;
    experiment.setGrid(std::move(grid));
    return "";
}
