#include "app/Globals.h"

int windowWidth = 1024;
int windowHeight = 768;
Agent* selectedAgent = nullptr;
Agent* draggedAgent = nullptr;
