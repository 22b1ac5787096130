#include "calibrate/ObservedCurve.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "output/csv/Csv.h"
#include "platform/MessageText.h"

namespace {

// A field as csvRow writes one: digits with an optional sign and decimal part, nothing else.
bool readPlainNumber(const std::string& text, double& value) {
    if (text.empty() || text.size() > 40)
        return false;
    std::size_t i = text[0] == '-' ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digits = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    if (!digits)
        return false;
    errno = 0;
    value = std::strtod(text.c_str(), nullptr);
    return errno == 0 && std::isfinite(value);
}

}  // namespace

std::string fittableColumns() {
    std::string list;
    const TableSchema schema = populationSchema();
    for (const std::string& column : schema.columns()) {
        if (column != "time_s")
            list += (list.empty() ? "" : ",") + column;
    }
    return list;
}

std::string readObservedCurve(const std::string& path, const std::vector<std::string>& fit,
                              ObservedCurve& curve) {
    const TableSchema schema = populationSchema();
    if (fit.empty())
        return "--fit needs at least one column: " + fittableColumns();
    for (std::size_t c = 0; c < fit.size(); ++c) {
        if (fit[c] == "time_s" || schema.indexOf(fit[c]) < 0)
            return "--fit " + quotedValue(fit[c]) + " is not a column of the population CSV; " +
                   "one of " + fittableColumns();
        if (std::find(fit.begin(), fit.begin() + static_cast<long>(c), fit[c]) !=
            fit.begin() + static_cast<long>(c))
            return "--fit names " + fit[c] + " twice";
    }
    TableReader reader(path, schema);
    if (!reader.valid())
        return "--observed " + printable(path) + ": " + reader.problem();
    curve = ObservedCurve();
    curve.columns = fit;
    std::vector<std::vector<double>> values(fit.size());
    std::string line;
    while (reader.next(line)) {
        const std::string where =
            "--observed " + printable(path) + ", line " + std::to_string(reader.lineNumber());
        if (static_cast<long long>(curve.times.size()) >= mostObservedRows)
            return where + ": more than " + std::to_string(mostObservedRows) + " rows";
        const TableRow row(schema, line);
        if (row.fields() != schema.columns().size())
            return where + ": " + std::to_string(row.fields()) + " fields, not " +
                   std::to_string(schema.columns().size());
        for (const std::string& column : schema.columns()) {
            double value = 0.0;
            if (!readPlainNumber(row[column], value))
                return where + ": " + column + " is not a number: " + quotedValue(row[column]);
        }
        double time = 0.0;
        if (!readPlainNumber(row["time_s"], time) || time < 0.0)
            return where + ": time_s is not a time: " + quotedValue(row["time_s"]);
        if (!curve.times.empty() && !(time > curve.times.back()))
            return where + ": time_s " + row["time_s"] + " does not come after the row before";
        curve.times.push_back(time);
        for (std::size_t c = 0; c < fit.size(); ++c) {
            double value = 0.0;
            readPlainNumber(row[fit[c]], value);
            values[c].push_back(value);
        }
    }
    if (!reader.valid())
        return "--observed " + printable(path) + ": " + reader.problem();
    if (curve.times.empty())
        return "--observed " + printable(path) + ": no rows under its header";
    for (const std::vector<double>& column : values)
        curve.statistics.insert(curve.statistics.end(), column.begin(), column.end());
    return "";
}
