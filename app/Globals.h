#pragma once

class Agent;

// The client size that reshape keeps up to date.
extern int windowWidth;
extern int windowHeight;

// What the user's mouse holds: the agent whose values the overlay shows, and the agent that
// follows the cursor while the right button is down. Either may be null.
extern Agent* selectedAgent;
extern Agent* draggedAgent;
