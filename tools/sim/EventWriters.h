#pragma once

#include <memory>
#include <string>

#include "tools/sim/OutputWriter.h"

// What a run makes of its events: the event log (--events), row by row as they happen, and
// once the run is over, from the run's epidemic tally, the epidemic measures (--epi), their
// picture (--epi-plot), R over time (--rt), the line list with its contacts beside it
// (--linelist), the transmission pairs with their intervals (--intervals) and the transmission tree
// (--tree, drawn as an SVG beside it where Graphviz's dot is installed).
std::unique_ptr<OutputWriter> openEventLog(const OutputOpening& opening);
std::unique_ptr<OutputWriter> openEpidemicMeasures(const OutputOpening& opening);
std::unique_ptr<OutputWriter> openEpidemicPicture(const OutputOpening& opening);
std::unique_ptr<OutputWriter> openTransmissionTree(const OutputOpening& opening);
std::unique_ptr<OutputWriter> openReproductionOverTime(const OutputOpening& opening);
std::unique_ptr<OutputWriter> openLineList(const OutputOpening& opening);
std::unique_ptr<OutputWriter> openIntervalPairs(const OutputOpening& opening);

// The SVG drawn beside a --tree file: its name with .svg in place of .dot.
std::string treePictureOf(const std::string& dotPath);
// The contacts written beside a --linelist file: its name with -contacts before the
// extension (linelist.csv: linelist-contacts.csv), or at the end without one.
std::string contactsOf(const std::string& lineListPath);
