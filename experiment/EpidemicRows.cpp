/*
 * Rebuilds a run's line list, contacts and R-over-time rows, each led by the run's key, from its
 * events. epidemicRowsOf renders the three tables from a tally and drops their headers through
 * keyedRows. epidemicRowsFromTables replays a run's events.csv rows into a new tally, checks the
 * recorded end time, then hands the tally to epidemicRowsOf. rowsOf picks one of the three
 * strings.
 */
#include "experiment/EpidemicRows.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "epidemic/Epidemic.h"
#include "epidemic/LineList.h"
#include "epidemic/Reproduction.h"
#include "experiment/RowGrammar.h"
#include "experiment/TableSchemas.h"
#include "output/NumberText.h"
#include "output/csv/CasesCsv.h"
#include "platform/MessageText.h"

namespace {

// A run's table without its header, each row led by the key.
std::string keyedRows(const std::string& key, const std::string& table) {
    std::string rows;
    // Starts at the header's line feed, so the header is never copied; a table without any line
    // feed gives no rows.
    std::string::size_type from = table.find('\n');
    while (from != std::string::npos && from + 1 < table.size()) {
        const std::string::size_type end = table.find('\n', from + 1);
        // Copies from after one line feed through the next, keeping it: for "h\na\nb\n" this gives
        // "a\n" then "b\n". A last line without a line feed is copied to the end, and from becomes
        // npos.
        rows += key + table.substr(from + 1, end - from);
        from = end;
    }
    return rows;
}

}  // namespace

const std::string& rowsOf(const EpidemicRows& rows, Table table) {
    return table == Table::lineList ? rows.lineList
           : table == Table::contacts ? rows.contacts
                                      : rows.rt;
}

EpidemicRows epidemicRowsOf(const std::string& key, const EpidemicTally& tally, double endSeconds) {
    const std::vector<LineListCase> cases = lineListOf(tally);
    return {keyedRows(key, lineListTable(cases)), keyedRows(key, contactsTable(cases)),
            keyedRows(key, reproductionTable(reproductionOverTime(tally, endSeconds)))};
}

Problem epidemicRowsFromTables(const RunPlan& plan, const RunConfig& base, long long run,
                               bool fromStart, const std::string& eventRows,
                               const std::string& time, EpidemicRows& rows) {
    // Cleared first, so a failure or a run resumed from a saved state leaves no rows.
    rows = EpidemicRows();
    if (!fromStart)
        return {};
    const RunConfig config = plan.configOf(run, base);
    // The run ended at a whole step, which time_s gives to six places: the step is found
    // again, and its time is the one the run had.
    const double end =
        static_cast<double>(std::llround(std::strtod(time.c_str(), nullptr) / config.dt)) *
        config.dt;
    // With dt 0.25, "12.400000" rounds to step 50 and prints as "12.500000", so it is rejected; an
    // empty time is rejected too.
    if (time.empty() || printed(end, "%.6f") != time)
        return "run " + std::to_string(run) + ", column time_s: " + quotedValue(time) +
               " is not the end of a step of the run";
    EpidemicTally tally(config.population.zombies, config.population.humans);
    const std::size_t keyColumns = keySchema(plan).columns().size();
    // A final line feed ends the loop; no rows leave the tally with its starting population only.
    for (std::string::size_type from = 0; from < eventRows.size();) {
        std::string::size_type rowEnd = eventRows.find('\n', from);
        if (rowEnd == std::string::npos)
            rowEnd = eventRows.size();
        RunEvent event;
        if (const Problem problem = readEventFields(
                splitFields(eventRows.substr(from, rowEnd - from)), keyColumns, config.dt, event))
            return "run " + std::to_string(run) + ", " + problem.text();
        tally.add(event);
        from = rowEnd + 1;
    }
    rows = epidemicRowsOf(experimentKey(plan, run, base), tally, end);
    return {};
}
