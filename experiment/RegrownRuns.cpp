#include "experiment/RegrownRuns.h"

#include <cstdlib>

#include "experiment/ExperimentResume.h"
#include "output/Table.h"
#include "platform/LineFile.h"

Problem setAsideRenumbered(const std::string& dir, const RunPlan& from, const RunPlan& to) {
    for (Table table : allTables) {
        const std::string path = dir + "/" + tableName(table);
        TableReader in(path, schemaOf(table, from));
        if (in.problem())
            return path + " " + in.problem().text();
        LineFile out(setAsidePathIn(dir, table), nullptr, AtLink::replace);
        if (const Problem written = out.writeFirstLine(schemaOf(table, to).header()))
            return written;
        for (std::string line; in.next(line);) {
            // Every row is led by its run's number, which the check of the folder's tables
            // held to the plan before its indices were computed.
            const std::string::size_type comma = line.find(',');
            if (comma == std::string::npos)
                return path + " line " + std::to_string(in.lineNumber()) + ": not a row";
            const long long run = std::strtoll(line.substr(0, comma).c_str(), nullptr, 10);
            const long long renumbered =
                from.settingOf(run) * to.repetitions() + run % from.repetitions();
            if (const Problem written =
                    out.writeLine(std::to_string(renumbered) + line.substr(comma) + "\n"))
                return written;
        }
        if (in.problem())
            return path + " " + in.problem().text();
        if (const Problem finished = out.finish())
            return finished;
    }
    return {};
}
