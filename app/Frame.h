#pragma once

// The frame routine, run whenever GLUT is idle: measure dt, update every agent, draw every
// visible one and the overlay, swap. Nothing is drawn while the window is larger than the
// renderer can draw.
void display();
