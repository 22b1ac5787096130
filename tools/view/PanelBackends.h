#pragma once

// Dear ImGui in the viewer's window, through the GLUT and OpenGL 2 backends that Debian's
// libimgui-dev ships as sources. Needs the window's context current.
void startPanels();
// Around a frame's panels: beginPanels() before any ImGui call, endPanels() draws them.
void beginPanels();
void endPanels();
// Called between a panel's ImGui::Begin and End: the pointer over it belongs to the panels.
// (Kept from the last frame, so that a click that comes before the next frame is still
// told right.)
void notePanelWindow();

// GLUT's events handed to the panels first; each says whether the panels took it (the
// pointer over a panel, a field being typed in), in which case the field must not see it.
bool panelsTakeMouse(int button, int state, int x, int y);
bool panelsTakeMotion(int x, int y);
bool panelsTakeKey(unsigned char key, int x, int y);
void panelsKeyUp(unsigned char key, int x, int y);
bool panelsTakeSpecialKey(int key, int x, int y);
void panelsSpecialKeyUp(int key, int x, int y);
void panelsReshape(int width, int height);
