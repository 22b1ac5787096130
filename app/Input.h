#pragma once

// GLUT input callbacks: left press selects (or clears the selection), right button drags,
// Escape quits with status 0; everything else is ignored.
void mouse(int button, int state, int x, int y);
void keyboard(unsigned char key, int x, int y);
void ignoreKey(unsigned char key, int x, int y);
void ignoreKey(int key, int x, int y);
