#pragma once

#include "agents/World.h"

// The one world of the window program. Other programs on the same shell keep their own.
extern World world;
