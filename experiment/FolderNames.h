#pragma once

#include <string>
#include <vector>

// The names an experiment's folder gives its own files: the record, the tables, a design's
// design and indices, and the pictures. A single run's output must not take one of them, and
// what is left of a picture's drawing is found by them.
const std::vector<std::string>& experimentPictureNames();
const std::vector<std::string>& experimentFileNames();
// How the files that a run's worker writes its rows into begin (.series-of-run-N.csv, ...).
const std::vector<std::string>& runRowsFilePrefixes();
