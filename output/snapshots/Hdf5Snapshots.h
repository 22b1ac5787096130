#pragma once

#include <memory>
#include <string>

#include "output/snapshots/AgentSnapshots.h"

// Snapshots as an HDF5 file: one dataset per column at the file's root, named as the CSV's
// columns, each one-dimensional, chunked, shuffled and deflated, and grown by each snapshot.
// Written as NAME.partial, as the CSV is: what a kill leaves has that name, and the next run
// writing NAME replaces it.
std::unique_ptr<AgentSnapshots> hdf5Snapshots(const std::string& path);
