#include "World.h"

#include "Agent.h"

World::~World() {
    for (Agent* agent : *this) delete agent;
}
