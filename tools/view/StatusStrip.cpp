#include "tools/view/StatusStrip.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "app/StatusOverlay.h"

namespace {

constexpr int lineSpacing = 14;
constexpr int textAscent = 12;
constexpr int leftEdge = 10;

struct LegendEntry {
    float r, g, b;
    const char* label;
};

constexpr LegendEntry legendEntries[] = {{0.0f, 0.0f, 1.0f, "human, gender 0"},
                                         {1.0f, 0.0f, 1.0f, "human, gender 1"},
                                         {0.0f, 1.0f, 0.0f, "zombie"},
                                         {1.0f, 0.0f, 0.0f, "dead, to rise"},
                                         {1.0f, 1.0f, 1.0f, "overlapping"}};

void drawLegend(int baseline) {
    int x = leftEdge;
    for (const LegendEntry& entry : legendEntries) {
        glColor3f(entry.r, entry.g, entry.b);
        glRecti(x, baseline - 9, x + 10, baseline + 1);
        x += 14;
        glColor3f(0.8f, 0.8f, 0.8f);
        drawText(x, baseline, entry.label);
        x += glutBitmapLength(GLUT_BITMAP_HELVETICA_12,
                              reinterpret_cast<const unsigned char*>(entry.label)) +
             16;
    }
}

}  // namespace

int statusBaseline(int windowHeight) {
    return std::max(windowHeight - 8, overlayLastBaseline + 2 * overlayLineSpacing);
}

int drawStatusStrip(int windowWidth, int windowHeight, const std::string& status, bool legend) {
    const int baseline = statusBaseline(windowHeight);
    const int legendBaseline = baseline - lineSpacing;
    const bool legendShown =
        legend && legendBaseline - textAscent >= overlayLastBaseline + overlayLineSpacing / 2;
    const int top = (legendShown ? legendBaseline : baseline) - textAscent - 2;
    // Opaque, unlike the agents' additive squares.
    glDisable(GL_BLEND);
    glColor3f(0.0f, 0.0f, 0.0f);
    glRecti(0, top, windowWidth, std::max(windowHeight, baseline + 4));
    glEnable(GL_BLEND);
    if (legendShown)
        drawLegend(legendBaseline);
    glColor3f(0.8f, 0.8f, 0.8f);
    drawText(leftEdge, baseline, status);
    return top;
}
