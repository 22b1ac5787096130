#pragma once

#include <string>

// Prints the selected agent's kind and values in the top-left corner; nothing without one.
void drawStatusOverlay();

// One line of the overlay's font in the current colour, its baseline at y = baseline.
void drawText(int x, int baseline, const std::string& text);
