#include "output/csv/EpidemicCsv.h"

#include <cmath>
#include <cstdio>

#include "epidemic/Epidemic.h"
#include "output/NumberText.h"

namespace {

template <typename Value>
std::string joined(const std::vector<Generation>& generations, Value value) {
    std::string text;
    for (const Generation& generation : generations) {
        if (!text.empty())
            text += ';';
        text += value(generation);
    }
    return text;
}

std::string decimal(double value) {
    return printedOrEmpty(value, "%.6f");
}

// An interval's distribution: mean, sd, quartiles, then the pairs used and left out.
void addInterval(std::vector<std::string>& fields, const IntervalDistribution& d) {
    for (double value : {d.mean, d.sd, d.lowerQuartile, d.median, d.upperQuartile})
        fields.push_back(decimal(value));
    for (long long count : {d.pairs, d.leftOutOpen, d.leftOutUndefined})
        fields.push_back(std::to_string(count));
}

// A note is one field: its commas and quotes would split or quote it.
std::string note(std::string text) {
    for (char& c : text) {
        if (c == ',' || c == '"' || c == '\n' || c == '\r')
            c = ';';
    }
    return text;
}

// An interval's end, unbounded above as R's read.csv and pandas read it.
std::string bound(double value) {
    return std::isinf(value) ? "inf" : decimal(value);
}

constexpr RenamedColumn renamed[] = {
    {"r0", "r_index"},
    {"r0_active", "r_index_active"},
    {"active_by_generation", "open_by_generation"},
    {"peak_incidence_time_s", "peak_time_s"},
};

}  // namespace

TableSchema epidemicSchema() {
    return TableSchema({"r_index",
                        "r_index_active",
                        "r0_mass_action",
                        "r0_mass_action_low",
                        "r0_mass_action_high",
                        "r0_mass_action_note",
                        "r_wallinga_lipsitch",
                        "r_wallinga_lipsitch_note",
                        "r_by_generation",
                        "zombies_by_generation",
                        "open_by_generation",
                        "generation_interval_s",
                        "generation_interval_sd_s",
                        "generation_interval_q1_s",
                        "generation_interval_median_s",
                        "generation_interval_q3_s",
                        "generation_pairs",
                        "generation_pairs_open",
                        "generation_pairs_undefined",
                        "serial_interval_s",
                        "serial_interval_sd_s",
                        "serial_interval_q1_s",
                        "serial_interval_median_s",
                        "serial_interval_q3_s",
                        "serial_pairs",
                        "serial_pairs_open",
                        "serial_pairs_undefined",
                        "infections",
                        "starting_humans_infected",
                        "humans_ever_alive",
                        "attack_rate",
                        "attack_rate_all",
                        "peak_time_s",
                        "peak_incidence_per_s",
                        "peak_tied_bins",
                        "peak_window_s",
                        "growth_rate_per_s",
                        "doubling_time_s",
                        "growth_start_s",
                        "growth_end_s",
                        "growth_infections",
                        "growth_note"});
}

std::string noEpidemicFields() {
    return std::string(epidemicSchema().columns().size() - 1, ',');
}

bool isEpidemicNote(const std::string& column) {
    const std::string end = "_note";
    return column.size() > end.size() &&
           column.compare(column.size() - end.size(), end.size(), end) == 0;
}

std::string epidemicFields(const EpidemicMeasures& m) {
    const std::vector<Generation>& g = m.generations;
    const BasicReproduction& r0 = m.basicReproduction;
    const GrowthFit& growth = m.growth;
    std::vector<std::string> fields = {
        decimal(m.rIndex),
        std::to_string(m.rIndexActive),
        decimal(r0.value),
        bound(r0.lower),
        bound(r0.upper),
        note(r0.reason),
        decimal(m.growthBasedReproduction.value),
        note(m.growthBasedReproduction.reason),
        joined(g, [](const Generation& x) { return decimal(x.r()); }),
        joined(g, [](const Generation& x) { return std::to_string(x.zombies); }),
        joined(g, [](const Generation& x) { return std::to_string(x.open); }),
    };
    addInterval(fields, m.generationIntervals);
    addInterval(fields, m.serialIntervals);
    const std::string rest[] = {
        std::to_string(m.infections),
        std::to_string(m.startingHumansInfected),
        std::to_string(m.humansEverAlive),
        decimal(m.attackRate),
        decimal(m.attackRateAll),
        decimal(m.peak.time),
        decimal(m.peak.incidence),
        std::to_string(m.peak.tiedBins),
        decimal(m.peak.windowBins * m.binSeconds),
        decimal(growth.rate),
        decimal(growth.doublingTime),
        decimal(growth.start),
        decimal(growth.end),
        std::to_string(growth.infections),
        note(growth.reason),
    };
    fields.insert(fields.end(), std::begin(rest), std::end(rest));
    std::string row;
    for (const std::string& field : fields) {
        if (!row.empty())
            row += ',';
        row += field;
    }
    return row;
}

const RenamedColumn* renamedColumnIn(const std::string& headerLine) {
    for (std::string::size_type from = 0; from <= headerLine.size();) {
        const std::string::size_type comma = headerLine.find(',', from);
        const std::string::size_type end = comma == std::string::npos ? headerLine.size() : comma;
        const std::string column = headerLine.substr(from, end - from);
        for (const RenamedColumn& r : renamed) {
            if (column == r.was)
                return &r;
        }
        from = end + 1;
    }
    return nullptr;
}
