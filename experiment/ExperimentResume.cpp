#include "experiment/ExperimentResume.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "epidemic/Epidemic.h"
#include "experiment/EpidemicRows.h"
#include "experiment/RowGrammar.h"
#include "experiment/RunRows.h"
#include "experiment/TableSchemas.h"
#include "output/NumberText.h"
#include "output/csv/Csv.h"
#include "output/csv/EpidemicCsv.h"
#include "plan/ExperimentRecord.h"
#include "platform/MessageText.h"
#include "run/StepPlan.h"

namespace {

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// The table, whole or as left by a kill.
std::string tableIn(const std::string& dir, const std::string& name) {
    for (const std::string& path : {dir + "/" + name, dir + "/" + name + ".partial"}) {
        if (exists(path))
            return path;
    }
    return "";
}

// A run number as the tables write it: decimal digits, no sign, space or leading zero, and a
// run of the plan. -1 when it is not.
long long runNumberOf(const std::string& text, long long runs) {
    if (text.empty() || text.size() > 18 || (text[0] == '0' && text.size() > 1) ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    const long long run = std::strtoll(text.c_str(), nullptr, 10);
    return run < runs ? run : -1;
}

bool isNumberText(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789.eE+-") == std::string::npos;
}

// Reads a table whole, line by line, and says what is wrong with it in one line naming the
// file and the line. check gets each row's fields and run and says what is wrong with it.
class StrictTable {
public:
    StrictTable(const std::string& path, const TableSchema& schema) : in_(path, schema) {}

    template <typename Check>
    std::string read(long long runs, bool oneRowPerRun, Check check) {
        if (in_.problem())
            return in_.path() + " " + headerProblem();
        long long last = -1;
        for (std::string line; in_.next(line);) {
            std::string problem = rowProblem(line, runs, oneRowPerRun, last, check);
            if (!problem.empty())
                return in_.path() + " line " + std::to_string(in_.lineNumber()) + ": " + problem;
        }
        return in_.problem() ? in_.path() + " " + in_.problem().text() : "";
    }

private:
    // A table of an earlier version is named as such, with the column that tells: its
    // measures cannot be read under this version's names.
    std::string headerProblem() const {
        const RenamedColumn* renamed = renamedColumnIn(in_.firstLine());
        if (renamed == nullptr)
            return in_.problem().text();
        return std::string("was made by an earlier version of dreadmoor-sim: it has the column ") +
               renamed->was + ", now " + renamed->now +
               " with the measures redefined; run the experiment again in a new folder";
    }

    template <typename Check>
    std::string rowProblem(const std::string& line, long long runs, bool oneRowPerRun,
                           long long& last, Check check) {
        if (line.find('\r') != std::string::npos)
            return "a carriage return (the tables end their lines with a line feed alone)";
        if (line.find('\0') != std::string::npos)
            return "a NUL byte";
        const std::vector<std::string> fields = splitFields(line);
        const long long run = runNumberOf(fields.front(), runs);
        if (run < 0) {
            return quotedValue(fields.front()) + " is not a run of this experiment (0 to " +
                   std::to_string(runs - 1) + ", digits only)";
        }
        const std::size_t columns = in_.schema().columns().size();
        if (fields.size() != columns) {
            // Only the host of timings.csv may hold commas, quoted.
            const int host = in_.schema().indexOf("host");
            if (host < 0 || fields.size() < columns ||
                fields[static_cast<std::size_t>(host)].compare(0, 1, "\"") != 0)
                return std::to_string(fields.size()) + " fields where the header has " +
                       std::to_string(columns);
        }
        if (run < last || (run == last && oneRowPerRun)) {
            return "run " + std::to_string(run) + " after run " + std::to_string(last) +
                   " (the runs come once each, in order)";
        }
        last = run;
        return check(run, fields, line);
    }

    TableReader in_;
};

}  // namespace

const char* tableName(Table table) {
    switch (table) {
        case Table::runs:
            return "runs.csv";
        case Table::series:
            return "series.csv";
        case Table::timings:
            return "timings.csv";
        case Table::events:
            return "events.csv";
        case Table::lineList:
            return "linelist.csv";
        case Table::contacts:
            return "linelist-contacts.csv";
        case Table::rt:
            return "rt.csv";
    }
    return "";
}

TableSchema schemaOf(Table table, const RunPlan& plan) {
    switch (table) {
        case Table::runs:
            return runsSchema(plan);
        case Table::series:
            return seriesSchema(plan);
        case Table::timings:
            return timingsSchema();
        case Table::events:
            return eventsTableSchema(plan);
        case Table::lineList:
            return lineListTableSchema(plan);
        case Table::contacts:
            return contactsTableSchema(plan);
        case Table::rt:
            return rtTableSchema(plan);
    }
    return TableSchema();
}

namespace {

// What runs.csv says of a finished run that its events must bear out; -1 where they cannot
// (a run that went on from a saved state counts what happened before its events).
struct RunClaims {
    long long births = -1;
    long long risings = -1;
    long long zombieDeaths = -1;
    long long infections = -1;
    std::string measures;  // the epidemic measures' fields, as runs.csv has them
    std::string end;       // time_s
};

// What a run's rows of events.csv add up to.
struct EventCounts {
    long long births = 0;
    long long risings = 0;
    long long zombieDeaths = 0;
    long long infections = 0;
    long long lastStep = 0;
    // The run's events tallied while its rows are read; its measures once they are all read.
    std::unique_ptr<EpidemicTally> tally;
    std::string measures;
};

// Reads an experiment folder's tables one after another, as finishedRunsIn says: runs.csv
// says which runs finished and with which final counts and measures, each field as the
// program writes it; series.csv must end each of them with those counts, events.csv must
// hold as many of each event as the counts say and give back its measures, timings.csv must
// time each; every row of every table must be its run's.
class FolderTables {
public:
    FolderTables(const std::string (&tables)[tableCount], const RunPlan& plan,
                 const RunConfig& base, bool fromStart)
        : plan_(plan), base_(base), fromStart_(fromStart), runs_(plan.runs()) {
        point_.done.assign(static_cast<std::size_t>(runs_), false);
        point_.fromStart = fromStart;
        for (int i = 0; i < tableCount; ++i)
            point_.tables[i] = tables[i];
    }

    ResumePoint read() {
        // What is kept of every run is taken only as far as the tables go: a folder without
        // them may be the start of ten million runs.
        if (path(Table::runs).empty())
            return point_;
        finalCounts_.resize(static_cast<std::size_t>(runs_));
        claims_.resize(static_cast<std::size_t>(runs_));
        point_.problem = readRuns();
        if (!point_.problem.empty())
            return point_;
        // The line list and R(t) of a finished run are made from its events: without them
        // they would be made of none.
        if (path(Table::events).empty() &&
            std::find(point_.done.begin(), point_.done.end(), true) != point_.done.end()) {
            point_.problem = path(Table::runs) + " has finished runs but no " +
                             tableName(Table::events) +
                             " beside it: their line list and R(t) are made from their events";
            return point_;
        }
        lastSeries_.resize(static_cast<std::size_t>(runs_));
        timed_.assign(static_cast<std::size_t>(runs_), false);
        if (!path(Table::series).empty())
            point_.problem = readSeries();
        if (point_.problem.empty() && !path(Table::events).empty()) {
            point_.problem = readEvents();
            if (point_.problem.empty())
                point_.problem = eventsProblem();
        }
        for (Table table : allTables) {
            if (point_.problem.empty() && madeFromEvents(table) && !path(table).empty())
                point_.problem = madeFromEventsProblem(table);
        }
        if (point_.problem.empty() && !path(Table::timings).empty())
            point_.problem = readTimings();
        if (point_.problem.empty() && !path(Table::series).empty() && !path(Table::timings).empty())
            point_.problem = finishedRunsProblem();
        return point_;
    }

private:
    const std::string& path(Table table) const { return point_.tables[static_cast<int>(table)]; }

    std::string keyProblem(long long run, const std::string& line) const {
        const std::string key = experimentKey(plan_, run, base_);
        if (line.compare(0, key.size(), key) != 0)
            return "the run, seed and setting are not those of run " + std::to_string(run) +
                   " of this experiment (" + key.substr(0, key.size() - 1) + ")";
        return "";
    }

    std::string readRuns() {
        const TableSchema schema = runsSchema(plan_);
        const auto winner = static_cast<std::size_t>(schema.indexOf("winner"));
        const auto decidedAt = static_cast<std::size_t>(schema.indexOf("decided_at_s"));
        const auto endReason = static_cast<std::size_t>(schema.indexOf("end_reason"));
        const auto largestList = static_cast<std::size_t>(schema.indexOf("largest_list"));
        const std::size_t countsFrom = endReason + 1;
        return StrictTable(path(Table::runs), schema)
            .read(runs_, true,
                  [&](long long run, const std::vector<std::string>& fields,
                      const std::string& line) -> std::string {
                      Problem problem = keyProblem(run, line);
                      if (problem)
                          return problem.text();
                      const std::string& won = fields[winner];
                      const std::string where = " (run " + std::to_string(run) + ")";
                      if (won != "humans" && won != "zombies" && won != "nobody" &&
                          won != "undecided")
                          return quotedValue(won) + " is not a winner" + where;
                      const std::string& reason = fields[endReason];
                      if (reason != "seconds" && reason != "agent-limit" &&
                          reason != interruptedReason)
                          return quotedValue(reason) + " is not an end_reason" + where;
                      const std::string& decided = fields[decidedAt];
                      if (decided.empty() != (won == "undecided"))
                          return "decided_at_s " + quotedValue(decided) +
                                 " does not go with the winner " + won + where;
                      problem = columnsProblem(schema, fields, decidedAt, largestList);
                      if (!problem)
                          problem = endProblem(schema, fields, plan_.configOf(run, base_));
                      if (problem)
                          return "run " + std::to_string(run) + ", " + problem.text();
                      if (reason != interruptedReason) {
                          claims_[static_cast<std::size_t>(run)] =
                              claimsOf(schema, fields, largestList);
                          claims_[static_cast<std::size_t>(run)].end =
                              fields[static_cast<std::size_t>(schema.indexOf("time_s"))];
                          point_.done[static_cast<std::size_t>(run)] = true;
                          // The last whole row of its series is to have these counts.
                          std::string counts;
                          for (std::size_t i = countsFrom; i < largestList; ++i)
                              counts += fields[i] + ",";
                          finalCounts_[static_cast<std::size_t>(run)] = counts;
                      }
                      return "";
                  });
    }

    // Every field of a runs.csv row after the winner and end reason, as the program writes
    // it; the measures empty for a run that went on from a saved state, and only then.
    Problem columnsProblem(const TableSchema& schema, const std::vector<std::string>& fields,
                           std::size_t decidedAt, std::size_t largestList) const {
        const std::vector<std::string>& names = schema.columns();
        Problem problem = fieldProblem(names[decidedAt], fields[decidedAt]);
        const std::size_t measuresFrom = largestList + 1;
        for (std::size_t i = decidedAt + 2; !problem && i < measuresFrom; ++i)
            problem = fieldProblem(names[i], fields[i]);
        if (problem)
            return problem;
        const auto agents = static_cast<std::size_t>(schema.indexOf("agents"));
        if (fields[largestList] != fields[agents])
            return "column largest_list: " + quotedValue(fields[largestList]) +
                   " is not the list's last size, agents " + quotedValue(fields[agents]);
        const auto time = static_cast<std::size_t>(schema.indexOf("time_s"));
        if (!fields[decidedAt].empty() &&
            std::strtod(fields[decidedAt].c_str(), nullptr) >
                std::strtod(fields[time].c_str(), nullptr))
            return "column decided_at_s: " + quotedValue(fields[decidedAt]) +
                   " is after the run's end, time_s " + quotedValue(fields[time]);
        for (std::size_t i = measuresFrom; i < fields.size(); ++i) {
            if (!fromStart_ && !fields[i].empty())
                return "column " + names[i] + ": " + quotedValue(fields[i]) +
                       " where a run that went on from a saved state has no measure";
            problem = fromStart_ ? fieldProblem(names[i], fields[i]) : "";
            if (problem)
                return problem;
        }
        return "";
    }

    // How the run ended, against its size and time: at the agent limit only past it, at its
    // seconds only short of it, and then at its last step (for runs from their start; a run
    // that went on from a state counts its steps from there).
    std::string endProblem(const TableSchema& schema, const std::vector<std::string>& fields,
                           const RunConfig& config) const {
        const std::string& reason = fields[static_cast<std::size_t>(schema.indexOf("end_reason"))];
        const std::string& agents = fields[static_cast<std::size_t>(schema.indexOf("agents"))];
        const std::string& time = fields[static_cast<std::size_t>(schema.indexOf("time_s"))];
        const bool past =
            std::strtoull(agents.c_str(), nullptr, 10) > static_cast<unsigned long long>(config.maxAgents);
        if (reason == "agent-limit" && !past)
            return "column end_reason: agent-limit where agents " + agents +
                   " is not past the limit " + std::to_string(config.maxAgents);
        if (reason != "seconds")
            return "";
        if (past)
            return "column end_reason: seconds where agents " + agents + " is past the limit " +
                   std::to_string(config.maxAgents);
        const double end =
            static_cast<double>(planSteps(config.seconds, config.dt, config.every).steps) *
            config.dt;
        if (fromStart_ && time != printed(end, "%.6f"))
            return "column time_s: " + quotedValue(time) + " is not the run's end, " +
                   printed(end, "%.6f") + " s";
        return "";
    }

    RunClaims claimsOf(const TableSchema& schema, const std::vector<std::string>& fields,
                       std::size_t largestList) const {
        const auto count = [&](const char* column) {
            return std::strtoll(fields[static_cast<std::size_t>(schema.indexOf(column))].c_str(),
                                nullptr, 10);
        };
        RunClaims claims;
        if (fromStart_) {
            claims.births = count("births");
            claims.risings = count("risings");
            claims.zombieDeaths = count("zombie_deaths");
            claims.infections = count("infections");
            for (std::size_t i = largestList + 1; i < fields.size(); ++i)
                claims.measures += (i == largestList + 1 ? "" : ",") + fields[i];
        }
        return claims;
    }

    // Only the finished runs are copied; the rows of others are passed over.
    std::string readSeries() {
        const std::size_t keyColumns = keySchema(plan_).columns().size();
        const std::vector<std::string> names = seriesSchema(plan_).columns();
        return StrictTable(path(Table::series), seriesSchema(plan_))
            .read(runs_, false,
                  [&](long long run, const std::vector<std::string>& fields,
                      const std::string& line) -> std::string {
                      Problem problem = keyProblem(run, line);
                      for (std::size_t i = keyColumns; !problem && i < fields.size(); ++i)
                          problem = fieldProblem(names[i], fields[i]);
                      if (!problem && point_.done[static_cast<std::size_t>(run)])
                          problem = goesBack(lastSeries_[static_cast<std::size_t>(run)], fields,
                                             keyColumns, names);
                      if (problem && problem.text().rfind("column ", 0) == 0)
                          problem = "run " + std::to_string(run) + ", " + problem.text();
                      if (!problem && point_.done[static_cast<std::size_t>(run)]) {
                          std::string counts;
                          for (std::size_t i = keyColumns; i < fields.size(); ++i)
                              counts += fields[i] + ",";
                          lastSeries_[static_cast<std::size_t>(run)] = counts;
                      }
                      return problem.text();
                  });
    }

    // A series row that goes back from the run's row before it: time only goes on, and the
    // list (agents) and the running counts only grow.
    static std::string goesBack(const std::string& before, const std::vector<std::string>& fields,
                                std::size_t keyColumns, const std::vector<std::string>& names) {
        if (before.empty())
            return "";
        const std::vector<std::string> earlier = splitFields(before);
        for (std::size_t i = keyColumns; i < names.size(); ++i) {
            const std::string& name = names[i];
            const bool grows = name == "agents" || name == "births" || name == "risings" ||
                               name == "human_deaths" || name == "zombie_deaths";
            if (name != "time_s" && !grows)
                continue;
            const double now = std::strtod(fields[i].c_str(), nullptr);
            const double then = std::strtod(earlier[i - keyColumns].c_str(), nullptr);
            if (now < then || (name == "time_s" && now == then))
                return "column " + name + ": " + quotedValue(fields[i]) + " after " +
                       quotedValue(earlier[i - keyColumns]) + " in the row before (" + name +
                       (grows ? " never goes down)" : " only goes on)");
        }
        return "";
    }

    // Each finished run's events, read back into the events they record, counted, in step
    // order, and tallied again for its measures.
    std::string readEvents() {
        const std::size_t keyColumns = keySchema(plan_).columns().size();
        counted_.resize(static_cast<std::size_t>(runs_));
        return StrictTable(path(Table::events), eventsTableSchema(plan_))
            .read(runs_, false,
                  [&](long long run, const std::vector<std::string>& fields,
                      const std::string& line) -> std::string {
                      Problem problem = keyProblem(run, line);
                      if (problem || !point_.done[static_cast<std::size_t>(run)])
                          return problem.text();
                      const RunConfig config = plan_.configOf(run, base_);
                      RunEvent event;
                      problem = readEventFields(fields, keyColumns, config.dt, event);
                      if (problem)
                          return "run " + std::to_string(run) + ", " + problem.text();
                      if (run != tallied_)
                          closeTally();
                      tallied_ = run;
                      EventCounts& counts = counted_[static_cast<std::size_t>(run)];
                      if (event.step < counts.lastStep)
                          return "run " + std::to_string(run) + ", column step: " +
                                 std::to_string(event.step) + " after step " +
                                 std::to_string(counts.lastStep) +
                                 " (the events come in the order they happen)";
                      counts.lastStep = event.step;
                      switch (event.kind) {
                          case AgentEventKind::infection:
                              ++counts.infections;
                              break;
                          case AgentEventKind::rising:
                              ++counts.risings;
                              break;
                          case AgentEventKind::birth:
                              ++counts.births;
                              break;
                          case AgentEventKind::zombieDeath:
                              ++counts.zombieDeaths;
                              break;
                      }
                      if (fromStart_) {
                          if (!counts.tally)
                              counts.tally = std::make_unique<EpidemicTally>(
                                  config.population.zombies, config.population.humans);
                          counts.tally->add(event);
                      }
                      return "";
                  });
    }

    // The measures of the run whose events were read last, its tally let go: the rows come
    // run by run, so that one tally is held at a time.
    void closeTally() {
        if (tallied_ < 0)
            return;
        EventCounts& counts = counted_[static_cast<std::size_t>(tallied_)];
        if (counts.tally)
            counts.measures = epidemicFields(counts.tally->measures());
        counts.tally = nullptr;
        tallied_ = -1;
    }

    // A finished run whose events do not add up to what runs.csv says of it.
    std::string eventsProblem() {
        closeTally();
        const std::string& runsPath = path(Table::runs);
        const std::string& eventsPath = path(Table::events);
        for (long long run = 0; run < runs_; ++run) {
            const auto at = static_cast<std::size_t>(run);
            if (!point_.done[at])
                continue;
            const RunClaims& claims = claims_[at];
            const EventCounts& counts = counted_[at];
            const struct {
                const char* column;
                const char* event;
                long long claimed, counted;
            } pairs[] = {{"births", "birth", claims.births, counts.births},
                         {"risings", "rising", claims.risings, counts.risings},
                         {"zombie_deaths", "zombie_death", claims.zombieDeaths,
                          counts.zombieDeaths},
                         {"infections", "infection", claims.infections, counts.infections}};
            for (const auto& pair : pairs) {
                if (pair.claimed >= 0 && pair.claimed != pair.counted)
                    return eventsPath + " has " + std::to_string(pair.counted) + " " + pair.event +
                           " events for run " + std::to_string(run) + ", where " + runsPath +
                           " has " + std::to_string(pair.claimed) + " in column " + pair.column;
            }
            if (!fromStart_)
                continue;
            const RunConfig config = plan_.configOf(run, base_);
            // A run without events has the measures of no event at all.
            const std::string measures =
                !counts.measures.empty()
                    ? counts.measures
                    : epidemicFields(
                          EpidemicTally(config.population.zombies, config.population.humans)
                              .measures());
            const std::vector<std::string> told = splitFields(claims.measures);
            const std::vector<std::string> tallied = splitFields(measures);
            const std::vector<std::string> names = epidemicSchema().columns();
            for (std::size_t i = 0; i < names.size() && i < told.size(); ++i) {
                if (told[i] != tallied[i])
                    return runsPath + " run " + std::to_string(run) + ", column " + names[i] +
                           ": " + quotedValue(told[i]) + " is not what its events in " +
                           eventsPath + " give (" + quotedValue(tallied[i]) + ")";
            }
        }
        return "";
    }

    // A table made from the runs' events whose rows of a finished run are not, field for
    // field, those that the run's events in events.csv and its end give. One run's rows are
    // made at a time, as the table is read.
    std::string madeFromEventsProblem(Table table) {
        const std::string& eventsPath = path(Table::events);
        RunRowsReader events(eventsPath, eventsTableSchema(plan_));
        const std::vector<std::string> names = schemaOf(table, plan_).columns();
        long long current = -1;  // the run whose rows are due
        std::string due;         // its rows not yet met
        std::string::size_type at = 0;
        long long met = 0;
        // Goes on to run `to`, the rows of every finished run before it met.
        const auto goTo = [&](long long to) -> std::string {
            while (current < to) {
                if (at < due.size()) {
                    long long expected = met;
                    for (std::string::size_type i = at; i < due.size(); ++i)
                        expected += due[i] == '\n' ? 1 : 0;
                    // A case per starting zombie and per infection that runs.csv counts.
                    const std::string cases =
                        table == Table::lineList
                            ? " (its " +
                                  std::to_string(
                                      plan_.configOf(current, base_).population.zombies) +
                                  " starting zombies and " +
                                  std::to_string(
                                      claims_[static_cast<std::size_t>(current)].infections) +
                                  " infections in " + path(Table::runs) + ")"
                            : "";
                    return "run " + std::to_string(current) + " has " + std::to_string(met) +
                           " rows where its events in " + eventsPath + " give " +
                           std::to_string(expected) + cases;
                }
                ++current;
                due.clear();
                at = 0;
                met = 0;
                const auto i = static_cast<std::size_t>(current);
                if (current >= runs_ || !point_.done[i])
                    continue;
                EpidemicRows rows;
                if (const Problem problem =
                        epidemicRowsFromTables(plan_, base_, current, fromStart_,
                                               events.rowsOf(current), claims_[i].end, rows))
                    return path(Table::runs) + " " + problem.text();
                due = rowsOf(rows, table);
            }
            return "";
        };
        const std::string problem =
            StrictTable(path(table), schemaOf(table, plan_))
                .read(runs_, false,
                      [&](long long run, const std::vector<std::string>& fields,
                          const std::string& line) -> std::string {
                          std::string wrong = keyProblem(run, line);
                          if (wrong.empty())
                              wrong = goTo(run);
                          if (!wrong.empty() || !point_.done[static_cast<std::size_t>(run)])
                              return wrong;
                          const std::string where = "run " + std::to_string(run);
                          if (at >= due.size())
                              return where + " has more rows than its events in " + eventsPath +
                                     " give (" + std::to_string(met) + ")";
                          const std::string::size_type end = due.find('\n', at);
                          const std::string expected = due.substr(at, end - at);
                          at = end + 1;
                          ++met;
                          if (line == expected)
                              return "";
                          const std::vector<std::string> given = splitFields(expected);
                          std::size_t column = 0;
                          while (column + 1 < names.size() && fields[column] == given[column])
                              ++column;
                          return where + ", column " + names[column] + ": " +
                                 quotedValue(fields[column]) + " is not what its events in " +
                                 eventsPath + " give (" + quotedValue(given[column]) + ")";
                      });
        if (!problem.empty())
            return problem;
        const std::string lacking = goTo(runs_);
        return lacking.empty() ? "" : path(table) + ": " + lacking;
    }

    std::string readTimings() {
        return StrictTable(path(Table::timings), timingsSchema())
            .read(runs_, true,
                  [&](long long run, const std::vector<std::string>& fields,
                      const std::string&) -> std::string {
                      if (!isNumberText(fields.back()))
                          return quotedValue(fields.back()) + " is not a number of seconds";
                      timed_[static_cast<std::size_t>(run)] = true;
                      return "";
                  });
    }

    // A finished run whose series does not end with its final counts, or that is not timed.
    std::string finishedRunsProblem() const {
        const std::string& runsPath = path(Table::runs);
        const std::string& seriesPath = path(Table::series);
        for (long long run = 0; run < runs_; ++run) {
            const auto at = static_cast<std::size_t>(run);
            if (!point_.done[at])
                continue;
            if (lastSeries_[at].empty())
                return seriesPath + " lacks the rows of run " + std::to_string(run) +
                       ", finished in " + runsPath;
            if (lastSeries_[at] != finalCounts_[at]) {
                const std::vector<std::string> last = splitFields(lastSeries_[at]);
                const std::vector<std::string> final = splitFields(finalCounts_[at]);
                const std::vector<std::string> names = populationSchema().columns();
                std::size_t column = 0;
                while (column + 1 < names.size() && column + 1 < last.size() &&
                       column + 1 < final.size() && last[column] == final[column])
                    ++column;
                return seriesPath + " does not end run " + std::to_string(run) +
                       " with the final counts that " + runsPath + " has for it (column " +
                       names[column] + ": " + quotedValue(last[column]) + " and " +
                       quotedValue(final[column]) + ")";
            }
            if (!timed_[at])
                return path(Table::timings) + " lacks the row of run " + std::to_string(run) +
                       ", finished in " + runsPath;
        }
        return "";
    }

    const RunPlan& plan_;
    const RunConfig& base_;
    const bool fromStart_;  // the runs' events are from their start, their measures taken
    const long long runs_;
    ResumePoint point_;
    std::vector<std::string> finalCounts_;  // of each finished run, as runs.csv has them
    std::vector<std::string> lastSeries_;   // of each finished run's last series row
    std::vector<bool> timed_;
    std::vector<RunClaims> claims_;      // of each finished run, as runs.csv has them
    std::vector<EventCounts> counted_;   // of each finished run's rows of events.csv
    long long tallied_ = -1;             // the run whose events are being tallied
};

bool doneInBoth(const std::vector<bool>& some, const std::vector<bool>& others) {
    for (std::size_t run = 0; run < some.size(); ++run) {
        if (some[run] && !others[run])
            return false;
    }
    return true;
}

}  // namespace

std::string setAsidePathIn(const std::string& dir, Table table) {
    return dir + "/.resumed-" + std::to_string(static_cast<int>(table)) + ".csv";
}

ResumePoint finishedRunsIn(const std::string& dir, const RunPlan& plan,
                           const ExperimentConfig& experiment) {
    const RunConfig& base = experiment.base;
    const bool fromStart = experiment.from.empty();
    // A kill while a resumed experiment sets its input aside leaves some tables set aside,
    // the others under their names; a kill while it copies the runs over leaves all set
    // aside, and the new tables part-way. Whichever holds every run that the other has
    // finished is gone on with; failing that, the set-aside tables are, since their runs may
    // live nowhere else.
    std::string tables[tableCount];
    std::string setAside[tableCount];
    bool anySetAside = false;
    for (Table table : allTables) {
        const int i = static_cast<int>(table);
        tables[i] = tableIn(dir, tableName(table));
        setAside[i] = setAsidePathIn(dir, table);
        if (!exists(setAside[i])) {
            setAside[i] = tables[i];
            continue;
        }
        anySetAside = true;
        if (tables[i].empty())
            tables[i] = setAside[i];
    }
    ResumePoint point = FolderTables(tables, plan, base, fromStart).read();
    if (!anySetAside)
        return point;
    ResumePoint setAsidePoint = FolderTables(setAside, plan, base, fromStart).read();
    const bool newTablesCover = point.problem.empty() && !point.tables[0].empty() &&
                                doneInBoth(setAsidePoint.done, point.done);
    return setAsidePoint.problem.empty() && !newTablesCover ? setAsidePoint : point;
}

Problem findResumePoint(const std::string& dir, const ExperimentConfig& experiment, bool resume,
                        ResumePoint& point) {
    const RunPlan plan = runPlanOf(experiment);
    const long long runs = plan.runs();
    if (recordsOtherExperiment(dir, experimentRecord(experiment))) {
        return "--out " + dir + " holds a different experiment (see its experiment.txt); " +
               "give another folder, or the same values";
    }
    point = ResumePoint();
    point.done.assign(static_cast<std::size_t>(runs), false);
    if (!resume)
        return "";
    point = finishedRunsIn(dir, plan, experiment);
    if (!point.problem.empty())
        return "--resume: " + point.problem;
    // The tables made from the runs' events are made again from events.csv where a folder
    // from before them lacks them.
    bool tablesThere = exists(recordPathIn(dir));
    for (Table table : allTables)
        tablesThere = tablesThere &&
                      (madeFromEvents(table) || !point.tables[static_cast<int>(table)].empty());
    if (!tablesThere)
        return "--resume: " + dir + " holds no experiment to go on with";
    return "";
}
