#pragma once

class World;

// One simulation step: every agent's update in world order. Agents appended meanwhile land
// at the end and are updated in the same pass with the same dt. The world's searchMode says
// how the decision cycles' searches are answered.
void updatePass(World& world, const float& dt);

// Draws every agent that is alive, and every human (dead ones lie red until they rise).
void drawPass(const World& world);
