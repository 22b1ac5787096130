#include "experiment/RunRows.h"

#include <cstdlib>

RunRowsReader::RunRowsReader(const std::string& path, const TableSchema& schema)
    : in_(path, schema) {}

long long RunRowsReader::runOf(const std::string& row) const {
    return std::strtoll(TableRow(in_.schema(), row)["run"].c_str(), nullptr, 10);
}

std::string RunRowsReader::rowsOf(long long run) {
    std::string rows;
    while (!in_.problem()) {
        if (pending_.empty() && !in_.next(pending_)) {
            pending_.clear();
            break;
        }
        const long long of = runOf(pending_);
        if (of > run)
            break;
        if (of == run)
            rows += pending_ + "\n";
        pending_.clear();
    }
    return rows;
}
