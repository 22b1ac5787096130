#include "experiment/ExperimentResume.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "experiment/TableSchemas.h"
#include "output/csv/EpidemicCsv.h"
#include "plan/ExperimentRecord.h"
#include "platform/MessageText.h"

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

// An epidemic measure: a number, a list of them joined by ';', an unbounded interval's end,
// or empty (not taken); a note is words.
bool isEpidemicText(const std::string& column, const std::string& text) {
    if (isEpidemicNote(column))
        return text.find_first_of("\"") == std::string::npos;
    return text == "inf" || text.find_first_not_of("0123456789.eE+-;") == std::string::npos;
}

// Reads a table whole, line by line, and says what is wrong with it in one line naming the
// file and the line. check gets each row's fields and run and says what is wrong with it.
class StrictTable {
public:
    StrictTable(const std::string& path, const TableSchema& schema) : in_(path, schema) {}

    template <typename Check>
    std::string read(long long runs, bool oneRowPerRun, Check check) {
        if (!in_.valid())
            return in_.path() + " " + headerProblem();
        long long last = -1;
        for (std::string line; in_.next(line);) {
            std::string problem = rowProblem(line, runs, oneRowPerRun, last, check);
            if (!problem.empty())
                return in_.path() + " line " + std::to_string(in_.lineNumber()) + ": " + problem;
        }
        return in_.valid() ? "" : in_.path() + " " + in_.problem();
    }

private:
    // A table of an earlier version is named as such, with the column that tells: its
    // measures cannot be read under this version's names.
    std::string headerProblem() const {
        const RenamedColumn* renamed = renamedColumnIn(in_.firstLine());
        if (renamed == nullptr)
            return in_.problem();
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
    }
    return TableSchema();
}

namespace {

// Reads an experiment folder's tables one after another, as finishedRunsIn says: runs.csv
// says which runs finished and with which final counts; series.csv must end each of them with
// those counts, timings.csv must time each; every row of every table must be its run's.
class FolderTables {
public:
    FolderTables(const std::string (&tables)[tableCount], const RunPlan& plan,
                 const RunConfig& base)
        : plan_(plan), base_(base), runs_(plan.runs()) {
        point_.done.assign(static_cast<std::size_t>(runs_), false);
        for (int i = 0; i < tableCount; ++i)
            point_.tables[i] = tables[i];
    }

    ResumePoint read() {
        // What is kept of every run is taken only as far as the tables go: a folder without
        // them may be the start of ten million runs.
        if (path(Table::runs).empty())
            return point_;
        finalCounts_.resize(static_cast<std::size_t>(runs_));
        point_.problem = readRuns();
        if (!point_.problem.empty())
            return point_;
        lastSeries_.resize(static_cast<std::size_t>(runs_));
        timed_.assign(static_cast<std::size_t>(runs_), false);
        if (!path(Table::series).empty())
            point_.problem = readSeries();
        if (point_.problem.empty() && !path(Table::events).empty())
            point_.problem = readEvents();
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
                      std::string problem = keyProblem(run, line);
                      if (!problem.empty())
                          return problem;
                      const std::string& won = fields[winner];
                      if (won != "humans" && won != "zombies" && won != "nobody" &&
                          won != "undecided")
                          return quotedValue(won) + " is not a winner";
                      const std::string& reason = fields[endReason];
                      if (reason != "seconds" && reason != "agent-limit" &&
                          reason != interruptedReason)
                          return quotedValue(reason) + " is not an end_reason";
                      const std::string& decided = fields[decidedAt];
                      if (decided.empty() != (won == "undecided") ||
                          (!decided.empty() && !isNumberText(decided)))
                          return "decided_at_s " + quotedValue(decided) +
                                 " does not go with the winner " + won;
                      for (std::size_t i = countsFrom; i <= largestList; ++i) {
                          if (!isNumberText(fields[i]))
                              return quotedValue(fields[i]) + " is not a count";
                      }
                      for (std::size_t i = largestList + 1; i < fields.size(); ++i) {
                          if (!isEpidemicText(schema.columns()[i], fields[i]))
                              return quotedValue(fields[i]) + " is not an epidemic measure";
                      }
                      if (reason != interruptedReason) {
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

    // Only the finished runs are copied; the rows of others are passed over.
    std::string readSeries() {
        const std::size_t keyColumns = keySchema(plan_).columns().size();
        return StrictTable(path(Table::series), seriesSchema(plan_))
            .read(runs_, false,
                  [&](long long run, const std::vector<std::string>& fields,
                      const std::string& line) -> std::string {
                      std::string problem = keyProblem(run, line);
                      for (std::size_t i = keyColumns; problem.empty() && i < fields.size(); ++i) {
                          if (!isNumberText(fields[i]))
                              problem = quotedValue(fields[i]) + " is not a count";
                      }
                      if (problem.empty() && point_.done[static_cast<std::size_t>(run)]) {
                          std::string counts;
                          for (std::size_t i = keyColumns; i < fields.size(); ++i)
                              counts += fields[i] + ",";
                          lastSeries_[static_cast<std::size_t>(run)] = counts;
                      }
                      return problem;
                  });
    }

    std::string readEvents() {
        return StrictTable(path(Table::events), eventsTableSchema(plan_))
            .read(runs_, false,
                  [&](long long run, const std::vector<std::string>&, const std::string& line) {
                      return keyProblem(run, line);
                  });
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
            if (lastSeries_[at] != finalCounts_[at])
                return seriesPath + " does not end run " + std::to_string(run) +
                       " with the final counts that " + runsPath + " has for it";
            if (!timed_[at])
                return path(Table::timings) + " lacks the row of run " + std::to_string(run) +
                       ", finished in " + runsPath;
        }
        return "";
    }

    const RunPlan& plan_;
    const RunConfig& base_;
    const long long runs_;
    ResumePoint point_;
    std::vector<std::string> finalCounts_;  // of each finished run, as runs.csv has them
    std::vector<std::string> lastSeries_;   // of each finished run's last series row
    std::vector<bool> timed_;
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

ResumePoint finishedRunsIn(const std::string& dir, const RunPlan& plan, const RunConfig& base) {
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
    ResumePoint point = FolderTables(tables, plan, base).read();
    if (!anySetAside)
        return point;
    ResumePoint setAsidePoint = FolderTables(setAside, plan, base).read();
    const bool newTablesCover = point.problem.empty() && !point.tables[0].empty() &&
                                doneInBoth(setAsidePoint.done, point.done);
    return setAsidePoint.problem.empty() && !newTablesCover ? setAsidePoint : point;
}

std::string findResumePoint(const std::string& dir, const ExperimentConfig& experiment, bool resume,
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
    point = finishedRunsIn(dir, plan, experiment.base);
    if (!point.problem.empty())
        return "--resume: " + point.problem;
    bool tablesThere = exists(recordPathIn(dir));
    for (const std::string& table : point.tables)
        tablesThere = tablesThere && !table.empty();
    if (!tablesThere)
        return "--resume: " + dir + " holds no experiment to go on with";
    return "";
}
