// dreadmoor-sim: the outbreak without a window, as fast as the machine allows.
#include "tools/sim/SimTool.h"

int main(int argc, char** argv) {
    return runSimTool(argc, argv);
}
