#pragma once

#include "tools/view/FieldView.h"

class World;

// The field of that size with every agent's square and heading line, also of agents that
// have wandered off it; positions that are not finite are left out.
FieldBounds fieldExtent(const World& world, int width, int height);
