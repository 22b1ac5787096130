#pragma once

// The frame routine, run whenever GLUT is idle: measure dt, update every agent, draw every
// visible one and the overlay, swap.
void display();

// One unit per pixel, origin at the top-left, y downwards (as GLUT reports the mouse).
void reshape(int width, int height);
