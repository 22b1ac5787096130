#pragma once

class Agent;
class World;

// The first agent in world order whose position lies strictly within 5 pixels of (x, y) in
// both x and y, dead or alive, drawn or not; null when there is none.
Agent* pickAgent(const World& world, int x, int y);
// The same about a point between pixels, for a field seen zoomed.
Agent* pickAgent(const World& world, float x, float y);
