#include "cli/NearestName.h"

#include <algorithm>

namespace {

// The fewest insertions, deletions and substitutions that turn a into b (Levenshtein).
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] =
                std::min({above + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string nearestName(const std::string& given, const std::vector<std::string>& names,
                        std::size_t length) {
    std::string nearest;
    std::size_t best = 3;
    for (const std::string& name : names) {
        const std::size_t distance = editDistance(given, name);
        if (distance >= 1 && distance < best && distance < length) {
            best = distance;
            nearest = name;
        }
    }
    return nearest;
}
