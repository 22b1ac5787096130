#pragma once

class World;

// GLUT input callbacks: left press selects (or clears the selection), right button drags,
// Escape quits with status 0; everything else is ignored.
void mouse(int button, int state, int x, int y);
void motion(int x, int y);

// The mouse's work on any world, for programs whose world is not the window program's.
void pickWithMouse(World& shown, int button, int state, int x, int y);
void keyboard(unsigned char key, int x, int y);
void ignoreKey(unsigned char key, int x, int y);
void ignoreKey(int key, int x, int y);
