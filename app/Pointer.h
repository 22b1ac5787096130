#pragma once

class World;

// The mouse's work on any world: left press selects (or clears the selection), the right
// button drags the agent under it while held.
void pickWithMouse(World& shown, int button, int state, int x, int y);
void motion(int x, int y);
