#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "platform/Problem.h"

class World;

// Every agent's fields at chosen times, for spatial analysis: a row per agent per snapshot,
// led by the snapshot's step and time. Columns: step, time_s, agent (its place in the list),
// class (0 Human, 1 Zombie), kind, alive, x, y, heading_x, heading_y, health, courage and
// hornyness (a human's; 0 for a zombie), hunger (a zombie's; 0 for a human), target (its
// place, or -1).
class AgentSnapshots {
public:
    virtual ~AgentSnapshots() = default;
    // Adds the world as it is at that step. Each says why it failed (the first failure of the
    // file, an earlier one's included), or none.
    virtual Problem add(const World& world, long long step, double time) = 0;
    // Puts the file under its name, whole.
    virtual Problem finish() = 0;

protected:
    std::string error_;  // the first failure
};

// The columns' names, in the order above.
const char* const* snapshotColumns();
constexpr int snapshotColumnCount = 16;

// The writer a name asks for: HDF5 when it ends in .h5 (one chunked, compressed dataset per
// column, each as long as all the rows), else CSV. Either is written beside its name and
// renamed onto it by finish(); given up (a failure, or destroyed unfinished), the name keeps
// what it held.
std::unique_ptr<AgentSnapshots> agentSnapshotsFor(const std::string& path,
                                                  const std::atomic<bool>* stop);

// A snapshot's time_s as both formats hold it: to the microsecond, as every table of the
// program writes time (the step column is exact).
std::string snapshotTimeText(double time);

// Whether a name asks for HDF5.
bool isHdf5Name(const std::string& path);
