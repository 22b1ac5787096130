#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The known name closest to one that is not known, within two typing slips (an edit distance
// of 1 or 2, and less than `length`, the given name's own length without its dashes, so that
// "--x" suggests nothing), or a known name the given one abbreviates with at most one slip
// ("--secs" for "--seconds"; only from three characters on); the nearer by the whole name
// among equals, then the first. Empty when none is that close.
std::string nearestName(const std::string& given, const std::vector<std::string>& names,
                        std::size_t length);
