#pragma once

#include <pybind11/pybind11.h>

// dreadmoor.Run: one outbreak, advanced through the same run core as dreadmoor-sim.
void bindRun(pybind11::module_& module);
