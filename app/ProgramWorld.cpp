#include "app/ProgramWorld.h"

World world;
