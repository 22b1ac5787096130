// dreadmoor-view: a window over a seeded run or a saved state.
#include "tools/view/ViewerTool.h"

int main(int argc, char** argv) {
    return runViewerTool(argc, argv);
}
