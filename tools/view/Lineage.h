#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "epidemic/Epidemic.h"
#include "math/Vector3.h"
#include "run/RunEvents.h"

class SimulationRun;

// Who infected whom in the run the viewer shows, followed from the moment the viewer takes it
// up: a run loaded from its state shows the starting zombies as generation 0 and the zombies
// risen before it as of unknown generation. Watching leaves the run as it is.
class Lineage {
public:
    explicit Lineage(SimulationRun& run);
    Lineage(const Lineage&) = delete;
    Lineage& operator=(const Lineage&) = delete;

    const EpidemicTally& tally() const { return tally_; }

private:
    EpidemicTally tally_;
    RunEventRecorder recorder_;
};

// A zombie's colour by generation: the starting zombies green as ever, each later generation
// further towards yellow and then red, generation 8 and later all red.
Vector3 generationColour(int generation);

// What the overlay adds for the zombie at that place in the list: its place, generation,
// infector and victims (the first eight, then how many more).
std::vector<std::string> lineageLines(const EpidemicTally& tally, std::uint32_t place);
