#include "output/csv/CasesCsv.h"

#include <cmath>
#include <cstdint>

#include "epidemic/LineList.h"
#include "epidemic/Reproduction.h"
#include "output/NumberText.h"

namespace {

std::string idOrEmpty(std::int64_t id) {
    return id < 0 ? "" : std::to_string(id);
}

std::string time(double seconds) {
    return printedOrEmpty(seconds, "%.6f");
}

std::string row(std::initializer_list<std::string> fields) {
    std::string line;
    for (const std::string& field : fields) {
        if (!line.empty())
            line += ',';
        line += field;
    }
    return line + "\n";
}

}  // namespace

TableSchema lineListSchema() {
    return TableSchema({"case", "infector", "infector_case", "generation", "infection_time_s",
                        "zombie", "rising_time_s", "destroyed_time_s", "victims", "open", "x",
                        "y"});
}

std::string lineListRow(const LineListCase& c) {
    return row({std::to_string(c.id), idOrEmpty(c.infector), idOrEmpty(c.infectorCase),
                idOrEmpty(c.generation), time(c.infectedAt), idOrEmpty(c.zombie), time(c.roseAt),
                time(c.destroyedAt), std::to_string(c.victims), c.open ? "1" : "0",
                printedOrEmpty(static_cast<double>(c.x), "%.9g"),
                printedOrEmpty(static_cast<double>(c.y), "%.9g")});
}

std::string lineListTable(const std::vector<LineListCase>& cases) {
    std::string table = lineListSchema().header();
    for (const LineListCase& c : cases)
        table += lineListRow(c);
    return table;
}

TableSchema contactsSchema() {
    return TableSchema({"from", "to", "infector", "infection_time_s"});
}

std::string contactsTable(const std::vector<LineListCase>& cases) {
    std::string table = contactsSchema().header();
    for (const LineListCase& c : cases) {
        if (c.infector >= 0) {
            table += row({idOrEmpty(c.infectorCase), std::to_string(c.id),
                          std::to_string(c.infector), time(c.infectedAt)});
        }
    }
    return table;
}

TableSchema intervalPairsSchema() {
    return TableSchema({"infector", "case", "infector_generation", "generation_interval_s",
                        "serial_interval_s", "infector_closed"});
}

std::string intervalPairsTable(const std::vector<IntervalPair>& pairs) {
    std::string table = intervalPairsSchema().header();
    for (const IntervalPair& p : pairs) {
        table += row({std::to_string(p.infector), std::to_string(p.infected),
                      idOrEmpty(p.infectorGeneration), time(p.generationInterval),
                      time(p.serialInterval), p.infectorClosed ? "1" : "0"});
    }
    return table;
}

TableSchema reproductionSchema() {
    return TableSchema({"window_start_s", "window_end_s", "infections_by_risen", "infectivity",
                        "r_mean", "r_sd", "r_cv", "r_lower", "r_median", "r_upper", "cases", "rc",
                        "rc_open"});
}

std::string reproductionTable(const ReproductionOverTime& r) {
    std::string table = reproductionSchema().header();
    for (const ReproductionWindow& w : r.windows) {
        const CoriWindow& c = w.cori;
        table += row({time(w.start), time(w.end), printed(c.localCases, "%.0f"),
                      printed(c.infectivity, "%.6f"), printedOrEmpty(c.mean, "%.6f"),
                      printedOrEmpty(c.sd, "%.6f"), printedOrEmpty(c.sd / c.mean, "%.6f"),
                      printedOrEmpty(c.lower, "%.6f"), printedOrEmpty(c.median, "%.6f"),
                      printedOrEmpty(c.upper, "%.6f"), std::to_string(w.cases),
                      printedOrEmpty(w.caseR, "%.6f"), std::to_string(w.casesOpen)});
    }
    return table;
}
