/*
 * Reads and validates the observed data a calibration is fitted to, either a full population CSV
 * or a table of time_s and fittable columns. schemaOf chooses the layout from the header.
 * readObservedCurve checks the --fit names against that layout, parses every row with the strict
 * number reader, and stores the times and then the fitted values column by column. Each refusal
 * comes back as one line naming the file, and for row errors the line.
 */
#include "calibrate/ObservedCurve.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "output/csv/Csv.h"
#include "platform/Files.h"
#include "platform/MessageText.h"

namespace {

// A field as csvRow writes one: digits with an optional sign and decimal part, nothing else.
bool readPlainNumber(const std::string& text, double& value) {
    // Accepts an optional leading minus, digits and at most one point, with at least one digit.
    // "-3.25" and ".5" pass; "+1", "1e3", "-" and "1.2.3" do not.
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
    // errno is cleared first because strtod sets it only on a range error.
    return errno == 0 && std::isfinite(value);
}

}  // namespace

std::vector<std::string> fittable() {
    std::vector<std::string> columns = populationSchema().columns();
    // This relies on time_s being the population schema's first column. living_humans is then
    // inserted after the first remaining column.
    columns.erase(columns.begin());  // time_s
    columns.insert(columns.begin() + 1, "living_humans");
    return columns;
}

std::string fittableColumns() {
    std::string list;
    for (const std::string& column : fittable())
        list += (list.empty() ? "" : ",") + column;
    return list;
}

namespace {

bool isFittable(const std::string& column) {
    // The list is rebuilt on every call.
    const std::vector<std::string> columns = fittable();
    return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// The file's layout from its header: the population CSV's, or time_s and fittable columns,
// each once. The refusal, or an empty string.
Problem schemaOf(const std::string& path, TableSchema& schema) {
    std::string text;
    const Problem problem = readRegularFile(path, mostObservedBytes, text);
    if (problem)
        return "--observed " + printable(path) + ": " + problem.text();
    const std::vector<std::string> header = splitFields(text.substr(0, text.find('\n')));
    schema = populationSchema();
    // Returning the population schema here leaves any refusal to TableReader, which checks the
    // file's header against it. A header equal to the population CSV's needs no further checks.
    if (header == schema.columns() || header.empty() || header[0] != "time_s")
        return "";  // the population CSV's, or a header the reader refuses
    // Each later column must be fittable and must not appear earlier in the header. Example:
    // time_s,living_humans,living_humans is refused at its third field.
    for (std::size_t c = 1; c < header.size(); ++c) {
        if (!isFittable(header[c]) ||
            std::find(header.begin() + 1, header.begin() + static_cast<long>(c), header[c]) !=
                header.begin() + static_cast<long>(c))
            return "--observed " + printable(path) + ": its header has " + quotedValue(header[c]) +
                   "; after time_s it may name each of " + fittableColumns() + " once";
    }
    schema = TableSchema(header);
    return "";
}

// A value of a fitted column: living_humans is the sum of the genders' in a population CSV.
double valueOf(const TableRow& row, const TableSchema& schema, const std::string& column) {
    double value = 0.0;
    // Only when the table has no living_humans column of its own is the value summed from the two
    // gender columns.
    if (column == "living_humans" && schema.indexOf(column) < 0) {
        double other = 0.0;
        readPlainNumber(row["living_humans_gender0"], value);
        readPlainNumber(row["living_humans_gender1"], other);
        return value + other;
    }
    // The parse result is ignored because readObservedCurve has already checked every field of the
    // row.
    readPlainNumber(row[column], value);
    return value;
}

}  // namespace

Problem readObservedCurve(const std::string& path, const std::vector<std::string>& fit,
                          ObservedCurve& curve) {
    if (fit.empty())
        return "--fit needs at least one column: " + fittableColumns();
    for (std::size_t c = 0; c < fit.size(); ++c) {
        if (!isFittable(fit[c]))
            return "--fit " + quotedValue(fit[c]) + " is not a column that can be fitted; " +
                   "one of " + fittableColumns();
        // Only the names before c are searched, so the second occurrence is the one reported.
        if (std::find(fit.begin(), fit.begin() + static_cast<long>(c), fit[c]) !=
            fit.begin() + static_cast<long>(c))
            return "--fit names " + fit[c] + " twice";
    }
    TableSchema schema;
    Problem problem = schemaOf(path, schema);
    if (problem)
        return problem;
    const bool population = schema.columns() == populationSchema().columns();
    for (const std::string& column : fit) {
        // living_humans may be missing as a column only in a population CSV, where valueOf sums it
        // from the genders.
        if (schema.indexOf(column) < 0 && !(population && column == "living_humans"))
            return "--fit " + column + ": --observed " + printable(path) + " has no such column";
    }
    TableReader reader(path, schema);
    if (reader.problem())
        return "--observed " + printable(path) + ": " + reader.problem().text();
    // The curve is reset first. After a refusal it may hold the rows read so far.
    curve = ObservedCurve();
    curve.columns = fit;
    std::vector<std::vector<double>> values(fit.size());
    std::string line;
    while (reader.next(line)) {
        const std::string where =
            "--observed " + printable(path) + ", line " + std::to_string(reader.lineNumber());
        // This is checked before the row is parsed, so at most mostObservedRows rows are accepted.
        if (static_cast<long long>(curve.times.size()) >= mostObservedRows)
            return where + ": more than " + std::to_string(mostObservedRows) + " rows";
        const TableRow row(schema, line);
        if (row.fields() != schema.columns().size())
            return where + ": " + std::to_string(row.fields()) + " fields, not " +
                   std::to_string(schema.columns().size());
        // Every field must be a plain number, fitted or not.
        for (const std::string& column : schema.columns()) {
            double value = 0.0;
            if (!readPlainNumber(row[column], value))
                return where + ": " + column + " is not a number: " + quotedValue(row[column]);
        }
        double time = 0.0;
        if (!readPlainNumber(row["time_s"], time) || time < 0.0)
            return where + ": time_s is not a time: " + quotedValue(row["time_s"]);
        // Times must strictly increase: 0, 1, 1 is refused at its third row.
        if (!curve.times.empty() && !(time > curve.times.back()))
            return where + ": time_s " + row["time_s"] + " does not come after the row before";
        curve.times.push_back(time);
        for (std::size_t c = 0; c < fit.size(); ++c)
            values[c].push_back(valueOf(row, schema, fit[c]));
    }
    // A read failure also ends next(); this tells it apart from the end of the file.
    if (reader.problem())
        return "--observed " + printable(path) + ": " + reader.problem().text();
    if (curve.times.empty())
        return "--observed " + printable(path) + ": no rows under its header";
    // Appending the per-column vectors gives the column-major order. Fitting a and b at times t0
    // and t1 gives a0, a1, b0, b1.
    for (const std::vector<double>& column : values)
        curve.statistics.insert(curve.statistics.end(), column.begin(), column.end());
    return "";
}
