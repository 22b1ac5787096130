#include "cli/NearestName.h"

#include <algorithm>

namespace {

// The fewest insertions, deletions and substitutions that turn a into each start of b
// (Levenshtein): element j is the distance from a to b's first j characters.
std::vector<std::size_t> editDistances(const std::string& a, const std::string& b) {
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
    return row;
}

// How close a name comes to what was typed: by the whole name, or by a start of it at least
// as long as the typed name but one, so that an abbreviation with a slip in it ("--secs")
// finds the name it abbreviates ("--seconds") before a shorter name two slips away ("--seed").
// A start counts only for typed names of three characters or more.
struct Closeness {
    std::size_t score;
    std::size_t whole;
};

Closeness closenessOf(const std::string& given, const std::string& name, std::size_t length) {
    const std::vector<std::size_t> distances = editDistances(given, name);
    Closeness closeness{distances.back(), distances.back()};
    if (length < 3)
        return closeness;
    for (std::size_t j = given.size() - 1; j < distances.size(); ++j) {
        if (distances[j] <= 1)
            closeness.score = std::min(closeness.score, distances[j]);
    }
    return closeness;
}

}  // namespace

std::string nearestName(const std::string& given, const std::vector<std::string>& names,
                        std::size_t length) {
    std::string nearest;
    Closeness best{3, 3};
    for (const std::string& name : names) {
        if (name == given)
            continue;
        const Closeness closeness = closenessOf(given, name, length);
        const bool closer = closeness.score < best.score ||
                            (closeness.score == best.score && closeness.whole < best.whole);
        if (closer && closeness.score < length) {
            best = closeness;
            nearest = name;
        }
    }
    return nearest;
}
