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
// Whether the window point lies on a panel drawn in the last frame.
bool overPanel(int x, int y);
