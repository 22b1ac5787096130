#pragma once

#include <cstddef>
#include <string>

// Expects folder to hold the experiment of reference: every file with the same bytes but
// timings.csv, the machine's part, which must have one row for each of the runs, in order.
void expectSameExperiment(const std::string& folder, const std::string& reference,
                          std::size_t runs);
