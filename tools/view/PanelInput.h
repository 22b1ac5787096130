#pragma once

// GLUT's events handed to the panels first; each says whether the panels took it (the
// pointer over a panel, a field being typed in), in which case the field must not see it.
//
// This ImGui reads buttons and keys as they stand at each frame's start, so a press and its
// release between two frames, or a release and the next press, would be lost or merged: the
// events wait in order, and each frame is given everything up to and including one press or
// release.
bool panelsTakeMouse(int button, int state, int x, int y);
bool panelsTakeMotion(int x, int y);
bool panelsTakeKey(unsigned char key, int x, int y);
void panelsKeyUp(unsigned char key, int x, int y);
bool panelsTakeSpecialKey(int key, int x, int y);
void panelsSpecialKeyUp(int key, int x, int y);
void panelsReshape(int width, int height);

// At a frame's start, before ImGui's frame begins (which takes the modifiers as they stand
// then for the whole frame): the events that waited for it. And once it has begun.
void passWaitingInput();
void frameSawInput();
