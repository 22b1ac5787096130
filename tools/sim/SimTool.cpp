#include "tools/sim/SimTool.h"

#include <string>
#include <vector>

#include "tools/sim/CalibrateCommand.h"
#include "tools/sim/CommandLine.h"
#include "tools/sim/MergeCommand.h"
#include "tools/sim/ParamsCommand.h"

int runSimTool(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "merge")
        return runMergeCommand(std::vector<std::string>(argv + 2, argv + argc));
    if (argc > 1 && std::string(argv[1]) == "calibrate")
        return runCalibrateCommand(std::vector<std::string>(argv + 2, argv + argc));
    if (argc > 1 && std::string(argv[1]) == "params")
        return runParamsCommand(std::vector<std::string>(argv + 2, argv + argc));
    return runCommandLineTool(argc, argv);
}
