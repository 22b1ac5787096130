// dreadmoor-sim: the outbreak without a window, as fast as the machine allows.
#include "tools/sim/CommandLine.h"

int main(int argc, char** argv) {
    return runCommandLineTool(argc, argv);
}
