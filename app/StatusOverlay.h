#pragma once

// Prints the selected agent's kind and values in the top-left corner; nothing without one.
void drawStatusOverlay();
