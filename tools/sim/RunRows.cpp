#include "tools/sim/RunRows.h"

#include <cstdlib>

RunRowsReader::RunRowsReader(const std::string& path) {
    if (path.empty())
        return;
    in_.open(path, std::ios::binary);
    std::string header;
    std::getline(in_, header);
}

std::string RunRowsReader::rowsOf(long long run) {
    std::string rows;
    for (;;) {
        // getline meets the end of the file on a row without its newline.
        if (pending_.empty() && (!std::getline(in_, pending_) || in_.eof())) {
            pending_.clear();
            break;
        }
        const long long of = std::strtoll(pending_.c_str(), nullptr, 10);
        if (of > run)
            break;
        if (of == run)
            rows += pending_ + "\n";
        pending_.clear();
    }
    return rows;
}
