#include "plan/Shard.h"

#include <cstdlib>

#include "cli/Numbers.h"
#include "plan/ExperimentLimits.h"
#include "platform/MessageText.h"

Problem readShard(const std::string& text, Shard& shard) {
    const std::string::size_type slash = text.find('/');
    std::string index = text.substr(0, slash);
    std::string count = slash == std::string::npos ? "" : text.substr(slash + 1);
    const std::string wrong =
        "--shard must be K/N, the shard K (from 0) of N; not " + quotedValue(text);
    if (slash == std::string::npos || index.empty() || count.empty())
        return wrong;
    const Problem countProblem =
        checkWholeNumberText("--shard's N", 1, maxExperimentRuns,
                             "from 1 to " + std::to_string(maxExperimentRuns), count);
    if (countProblem)
        return countProblem;
    shard.count = std::atoll(count.c_str());
    const Problem indexProblem =
        checkWholeNumberText("--shard's K", 0, shard.count - 1,
                             "from 0 to N-1 = " + std::to_string(shard.count - 1), index);
    if (indexProblem)
        return indexProblem;
    shard.index = std::atoll(index.c_str());
    return "";
}

std::string shardName(const Shard& shard) {
    return std::to_string(shard.index) + "/" + std::to_string(shard.count);
}
