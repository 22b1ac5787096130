#pragma once

class World;

// How the searches of an update pass are answered: by an index kept up to date through the
// pass (the default), or by walking the whole world for each (the plain reference). Both
// give the same results; the index is much faster on large populations.
enum class SearchMode { indexed, wholeList };
void setSearchMode(SearchMode mode);
SearchMode searchMode();

// One simulation step: every agent's update in world order. Agents appended meanwhile land
// at the end and are updated in the same pass with the same dt.
void updatePass(World& world, const float& dt);

// Draws every agent that is alive, and every human (dead ones lie red until they rise).
void drawPass(const World& world);
