#pragma once

// The frame routine, run whenever GLUT is idle: measure dt, update every agent, draw every
// visible one and the overlay, swap. Nothing is drawn while the window is larger than the
// renderer can draw.
void display();

// One unit per pixel, origin at the top-left, y downwards (as GLUT reports the mouse). A window
// larger than the renderer can draw is asked to shrink to its limit, and drawn for that size.
void reshape(int width, int height);
