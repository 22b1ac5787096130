#pragma once

#include <string>

// Prints the selected agent's kind and values in the top-left corner; nothing without one.
void drawStatusOverlay();

// Where the overlay's lines go: a human's four lines end on the last baseline.
constexpr int overlayFirstBaseline = 20;
constexpr int overlayLineSpacing = 12;
constexpr int overlayLastBaseline = overlayFirstBaseline + 3 * overlayLineSpacing;

// One line of the overlay's font in the current colour, its baseline at y = baseline.
void drawText(int x, int baseline, const std::string& text);
