#include "plan/GridValues.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "platform/MessageText.h"

namespace {

// Far enough inside a long long that start + count * step cannot overflow.
constexpr long long maxRangeUnits = 1000000000000000000LL;

// A plain decimal as a whole number of units of 10^-decimals.
struct ScaledDecimal {
    long long units = 0;
    int decimals = 0;
};

// Digits with at most one point; at most 17 significant digits, so that any value of a
// range stays far inside a long long.
bool readPlainDecimal(const std::string& text, ScaledDecimal& decimal) {
    const std::string::size_type point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
    const std::string digits = whole + fraction;
    if (digits.empty() || digits.size() > 17 ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    decimal.units = std::strtoll(digits.c_str(), nullptr, 10);
    decimal.decimals = static_cast<int>(fraction.size());
    return true;
}

long long powerOfTen(int exponent) {
    long long power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// units / 10^decimals in plain decimal, without trailing zeros: 150 with 2 decimals is "1.5".
std::string decimalText(long long units, int decimals) {
    std::string digits = std::to_string(units);
    if (decimals == 0)
        return digits;
    if (digits.size() <= static_cast<std::size_t>(decimals))
        digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
    std::string text = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals)) + "." +
                       digits.substr(digits.size() - static_cast<std::size_t>(decimals));
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::string::size_type from = 0;
    for (std::string::size_type at; (at = text.find(separator, from)) != std::string::npos;
         from = at + 1)
        pieces.push_back(text.substr(from, at - from));
    pieces.push_back(text.substr(from));
    return pieces;
}

// The texts of a range's values, or a refusal.
std::string expandRange(const std::string& option, const std::string& range, long long maxValues,
                        std::vector<std::string>& texts) {
    const std::vector<std::string> pieces = split(range, ':');
    ScaledDecimal ends[3];
    for (std::size_t i = 0; i < pieces.size() && pieces.size() == 3; ++i) {
        if (!readPlainDecimal(pieces[i], ends[i]))
            return option + " range " + quotedValue(range) + ": " + quotedValue(pieces[i]) +
                   " is not a plain decimal (digits with at most one point)";
    }
    if (pieces.size() != 3)
        return option + " range " + quotedValue(range) + " must be start:stop:step";
    int decimals = 0;
    for (const ScaledDecimal& end : ends)
        decimals = std::max(decimals, end.decimals);
    long long units[3];
    for (int i = 0; i < 3; ++i) {
        const int shift = decimals - ends[i].decimals;
        if (shift > 17 || ends[i].units > maxRangeUnits / powerOfTen(shift))
            return option + " range " + quotedValue(range) + " has too many digits";
        units[i] = ends[i].units * powerOfTen(shift);
    }
    if (units[2] == 0)
        return option + " range " + quotedValue(range) + " has a zero step";
    if (units[1] < units[0])
        return option + " range " + quotedValue(range) +
               " runs backwards: its stop is below its start";
    const long long count = (units[1] - units[0]) / units[2] + 1;
    if (count > maxValues)
        return option + " range " + quotedValue(range) + " gives " + std::to_string(count) +
               " values, more runs than --max-runs " + std::to_string(maxValues) + " allows";
    for (long long i = 0; i < count; ++i)
        texts.push_back(decimalText(units[0] + i * units[2], decimals));
    return "";
}

}  // namespace

Problem parseGridValues(const std::string& option, const std::string& text,
                        const ValueCheck& checkOne, long long maxValues,
                        std::vector<GridValue>& values) {
    values.clear();
    // Each value's place among those taken: a list of 100000 values is checked in one pass,
    // not in one pass per value.
    std::unordered_map<double, std::size_t> seen;
    for (const std::string& item : split(text, ',')) {
        // A lone empty value is refused by checkOne, in the single-value words.
        if (item.empty() && text.find(',') != std::string::npos)
            return option + " " + quotedValue(text) + " has an empty item in its list";
        std::vector<std::string> texts;
        if (item.find(':') == std::string::npos) {
            texts.push_back(item);
        } else {
            const std::string problem = expandRange(option, item, maxValues, texts);
            if (!problem.empty())
                return problem;
        }
        for (const std::string& valueText : texts) {
            std::string exact = valueText;
            const Problem refusal = checkOne(exact);
            if (refusal)
                return refusal;
            const double value = std::strtod(exact.c_str(), nullptr);
            // -0 and 0 are one value, as == has them; NaN is refused by checkOne.
            const auto earlierAt = seen.find(value == 0.0 ? 0.0 : value);
            if (earlierAt != seen.end()) {
                const GridValue& earlier = values[earlierAt->second];
                return option + " names the value " + valueText + " twice" +
                       (earlier.text == valueText ? "" : " (as " + earlier.text + ")");
            }
            seen.emplace(value == 0.0 ? 0.0 : value, values.size());
            if (static_cast<long long>(values.size()) >= maxValues)
                return option + " " + quotedValue(text) + " gives more runs than --max-runs " +
                       std::to_string(maxValues) + " allows";
            values.push_back({valueText, value});
        }
    }
    return "";
}

Problem readGridAxis(const GridParameter& parameter, const std::string& text, long long maxValues,
                     GridAxis& axis, const std::string& from) {
    axis.parameter = &parameter;
    const std::string option = from.empty() ? optionOf(parameter) : from;
    const Problem problem = parseGridValues(
        option, text, [&](std::string& one) { return parameter.check(option, one); }, maxValues,
        axis.values);
    if (problem)
        return problem;
    // Values apart as typed may be one value as the run takes it (a model parameter is
    // single precision: 15 and 15.0000001 are one float), which would run one setting twice.
    std::unordered_map<std::string, std::size_t> taken;
    for (std::size_t i = 0; i < axis.values.size(); ++i) {
        RunConfig config;
        parameter.apply(config, axis.values[i].value);
        const std::string column = parameter.column(config);
        const auto [earlier, fresh] = taken.emplace(column, i);
        if (!fresh)
            return option + " names the value " + axis.values[i].text + " twice (as " +
                   axis.values[earlier->second].text + "): the run takes both as " + column +
                   ", in its single precision";
    }
    return "";
}
