#include "experiment/ExperimentTables.h"

#include <unistd.h>

#include <cstdio>
#include <utility>

#include "experiment/EpidemicRows.h"
#include "experiment/FolderNames.h"
#include "experiment/TableSchemas.h"
#include "platform/Files.h"

std::string seriesRowsPath(const std::string& dir, long long run) {
    return dir + "/.series-of-run-" + std::to_string(run) + ".csv";
}

std::string eventRowsPath(const std::string& dir, long long run) {
    return dir + "/.events-of-run-" + std::to_string(run) + ".csv";
}

std::string epidemicFieldsPath(const std::string& dir, long long run) {
    return dir + "/.epidemic-of-run-" + std::to_string(run) + ".csv";
}

std::string madeFromEventsRowsPath(const std::string& dir, Table table, long long run) {
    const char* name = table == Table::lineList   ? "linelist"
                       : table == Table::contacts ? "contacts"
                                                  : "rt";
    return dir + "/." + name + "-of-run-" + std::to_string(run) + ".csv";
}

namespace {

// The columns a design's --outputs names: a run keeps them for the indices.
const std::vector<std::string>& chosenOf(const RunPlan& plan) {
    static const std::vector<std::string> none;
    return plan.design() ? plan.design()->config.outputs : none;
}


std::string hostName() {
    char name[256] = "";
    if (::gethostname(name, sizeof name - 1) != 0)
        return "unknown";
    return name;
}

// The host as a CSV field: whatever the machine is called, timings.csv keeps its columns
// and one line per run. A comma or a quote gets the field quoted (quotes doubled); a line
// break or other control character, which no reader of lines could take, becomes '?'.
std::string hostField(std::string host) {
    for (char& c : host) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    if (host.find_first_of(",\"") == std::string::npos)
        return host;
    std::string quoted = "\"";
    for (char c : host)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

FinishedTables::FinishedTables(const ResumePoint& point, const RunPlan& plan)
    : readers{RunRowsReader(point.tables[0], schemaOf(Table::runs, plan)),
              RunRowsReader(point.tables[1], schemaOf(Table::series, plan)),
              RunRowsReader(point.tables[2], schemaOf(Table::timings, plan)),
              RunRowsReader(point.tables[3], schemaOf(Table::events, plan))},
      fromStart(point.fromStart) {}

ExperimentTables::ExperimentTables(const std::string& dir, const RunPlan& plan,
                                   const RunConfig& base, const std::atomic<bool>* stop,
                                   const ResumePoint& resume)
    : dir_(dir), plan_(plan), base_(base), stop_(stop), host_(hostField(hostName())) {
    // Set aside, since the new tables are written under the names a kill leaves them.
    bool all = true;
    for (int i = 0; i < tableCount; ++i) {
        if (resume.tables[i].empty()) {
            // Those made from the events are made again from them.
            all = all && madeFromEvents(static_cast<Table>(i));
            continue;
        }
        setAside_.tables[i] = setAsidePathIn(dir, static_cast<Table>(i));
        original_[i] = resume.tables[i];
        // The finished runs live only there until the new tables are whole.
        holdUntilWhole_ = true;
        if (std::rename(resume.tables[i].c_str(), setAside_.tables[i].c_str()) != 0) {
            setAside_.tables[i].clear();
            all = false;
        }
    }
    setAside_.fromStart = resume.fromStart;
    if (all)
        resumed_ = std::make_unique<FinishedTables>(setAside_, plan);
}

ExperimentTables::~ExperimentTables() {
    // Given up before the new tables were whole: a failure, which must not cost the runs
    // that the folder held.
    if (holdUntilWhole_ && !committed_)
        discard();
    for (const std::string& path : setAside_.tables) {
        if (!path.empty())
            ::unlink(path.c_str());
    }
    removeLeftRunRows();
}

namespace {

// A run's rows as its worker writes them (.series-of-run-N.csv, ...), or their .partial.
bool isRunRowsFile(const std::string& name) {
    for (const std::string& prefix : runRowsFilePrefixes()) {
        const std::string::size_type digits = name.find_first_not_of("0123456789", prefix.size());
        if (name.compare(0, prefix.size(), prefix) == 0 && digits != prefix.size() &&
            digits != std::string::npos &&
            (name.compare(digits, std::string::npos, ".csv") == 0 ||
             name.compare(digits, std::string::npos, ".csv.partial") == 0))
            return true;
    }
    return false;
}

}  // namespace

void ExperimentTables::removeLeftRunRows() {
    // What a failed or stopped run's worker left of its rows, never moved into series.csv;
    // the workers are gone by now.
    removeEntriesIn(dir_, isRunRowsFile);
}

void ExperimentTables::discard() {
    for (std::unique_ptr<LineFile>& table : tables_) {
        if (table != nullptr)
            table->abandon();
    }
    for (int i = 0; i < tableCount; ++i) {
        if (!setAside_.tables[i].empty() &&
            std::rename(setAside_.tables[i].c_str(), original_[i].c_str()) == 0)
            setAside_.tables[i].clear();
    }
}

bool ExperimentTables::write(Table table, const std::string& rows) {
    LineFile& writer = *tables_[static_cast<int>(table)];
    if (!writer.writeLine(rows))
        return true;
    error_ = writer.error().text();
    return false;
}

bool ExperimentTables::writeMadeFromEvents(const EpidemicRows& rows) {
    for (const Table table : allTables) {
        if (madeFromEvents(table) && !rowsOf(rows, table).empty() &&
            !write(table, rowsOf(rows, table)))
            return false;
    }
    return true;
}

bool ExperimentTables::writeWhole(const std::string& name, const std::string& text) {
    // The folder's own files: anyone who can write to it could have planted a link under
    // their names, which is replaced rather than written through.
    LineFile file(dir_ + "/" + name, stop_, AtLink::replace);
    // writeFirstLine: a file that does not fit leaves the one there as it was.
    if (file.writeFirstLine(text) || file.finish()) {
        error_ = file.error().text();
        return false;
    }
    return true;
}

Problem ExperimentTables::start(const std::string& record) {
    if (!writeWhole("experiment.txt", record))
        return error_;
    // The design before any of its runs, so that a point's values are there to read while
    // it runs.
    if (plan_.design() && !writeWhole("design.csv", designTable(plan_, base_)))
        return error_;
    for (Table table : allTables) {
        const int i = static_cast<int>(table);
        tables_[i] =
            std::make_unique<LineFile>(dir_ + "/" + tableName(table), stop_, AtLink::replace);
        if (!write(table, schemaOf(table, plan_).header()))
            return error_;
    }
    return {};
}

Problem ExperimentTables::add(long long run, const RunResult& result, double wallSeconds) {
    const std::string path = seriesRowsPath(dir_, run);
    const std::string epidemicPath = epidemicFieldsPath(dir_, run);
    const std::string eventsPath = eventRowsPath(dir_, run);
    const std::string lineListPath = madeFromEventsRowsPath(dir_, Table::lineList, run);
    const std::string contactsPath = madeFromEventsRowsPath(dir_, Table::contacts, run);
    const std::string rtPath = madeFromEventsRowsPath(dir_, Table::rt, run);
    std::string rows;
    std::string epidemic;
    std::string events;
    EpidemicRows made;
    // Its worker made them and nothing else should have: a link or a FIFO put in their place
    // is not read through.
    for (const auto& [file, text] : {std::pair<const std::string&, std::string&>{path, rows},
                                     {epidemicPath, epidemic},
                                     {eventsPath, events},
                                     {lineListPath, made.lineList},
                                     {contactsPath, made.contacts},
                                     {rtPath, made.rt}}) {
        const Problem problem = readOwnFile(file, text);
        if (problem) {
            error_ = "cannot read the rows of run " + std::to_string(run) + ": " + file + " " +
                     problem.text();
            return error_;
        }
    }
    if (!epidemic.empty() && epidemic.back() == '\n')
        epidemic.pop_back();
    char wall[32];
    std::snprintf(wall, sizeof wall, "%.3f", wallSeconds);
    const std::string row = experimentKey(plan_, run, base_) + runsColumns(result, epidemic);
    // The runs table last: a run that has its row there has its rows everywhere.
    if (!write(Table::series, rows) || (!events.empty() && !write(Table::events, events)) ||
        !writeMadeFromEvents(made) ||
        !write(Table::timings, std::to_string(run) + "," + host_ + "," + wall + "\n") ||
        !write(Table::runs, row))
        return error_;
    for (const std::string* done :
         {&path, &epidemicPath, &eventsPath, &lineListPath, &contactsPath, &rtPath})
        ::unlink(done->c_str());
    outcomes_.push_back(outcomeOfRow(run, TableRow(runsSchema(plan_), row), chosenOf(plan_)));
    return {};
}

Problem ExperimentTables::addDone(long long run) {
    if (!resumed_) {
        error_ = "cannot read the tables to go on from in " + dir_;
        return error_;
    }
    return addFrom(*resumed_, run);
}

Problem ExperimentTables::addFrom(FinishedTables& source, long long run) {
    std::string rows[copiedTableCount];
    for (int i = 0; i < copiedTableCount; ++i)
        rows[i] = source.readers[i].rowsOf(run);
    const std::string& row = rows[static_cast<int>(Table::runs)];
    if (row.empty() || rows[static_cast<int>(Table::timings)].empty()) {
        error_ = "cannot find run " + std::to_string(run) + " in the tables it is copied from";
        return error_;
    }
    const std::string& events = rows[static_cast<int>(Table::events)];
    EpidemicRows made;
    if (const Problem problem =
            epidemicRowsFromTables(plan_, base_, run, source.fromStart, events,
                                   TableRow(runsSchema(plan_), row)["time_s"], made)) {
        error_ = "cannot make the line list and R(t) of the copied " + problem.text();
        return error_;
    }
    if (!write(Table::series, rows[static_cast<int>(Table::series)]) ||
        (!events.empty() && !write(Table::events, events)) || !writeMadeFromEvents(made) ||
        !write(Table::timings, rows[static_cast<int>(Table::timings)]) || !write(Table::runs, row))
        return error_;
    outcomes_.push_back(outcomeOfRow(run, TableRow(runsSchema(plan_), row), chosenOf(plan_)));
    return {};
}

Problem ExperimentTables::finish() {
    if (holdUntilWhole_ && !error_.empty()) {
        discard();
        return error_;
    }
    committed_ = true;
    for (const std::unique_ptr<LineFile>& table : tables_) {
        if (table != nullptr && table->finish() && error_.empty())
            error_ = table->error().text();
    }
    return error_;
}
