#pragma once

#include <string>

// The bottom of the viewer's window: the status line on the bottom edge (never closer than a
// blank line below the overlay) and, above it, a legend of the agents' colours, on black that
// hides the agents beneath, so that both stay legible. The legend is left out when it would
// reach the overlay's lines; byGeneration shows the zombies' colours by generation in place of
// their one colour. Returns the strip's top row.
int drawStatusStrip(int windowWidth, int windowHeight, const std::string& status, bool legend,
                    bool byGeneration);

// Where drawStatusStrip puts the status line's baseline.
int statusBaseline(int windowHeight);
