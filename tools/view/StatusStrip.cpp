/*
 * Draws the viewer's bottom strip: a black band across the window, the status text near the bottom
 * edge and, optionally, a one-line legend above it. Rows grow downward, so the legend's baseline
 * is lineSpacing above the status line's. statusBaseline keeps the status line at least two
 * overlay lines below the overlay's last line. The legend is dropped when its top would come
 * within half an overlay line of that line. With byGeneration, the single zombie entry becomes
 * nine squares coloured by generationColour.
 */
#include "tools/view/StatusStrip.h"

#include <GL/freeglut.h>

#include <algorithm>

#include "app/StatusOverlay.h"
#include "tools/view/Lineage.h"

namespace {

constexpr int lineSpacing = 14;
constexpr int textAscent = 12;
constexpr int leftEdge = 10;

struct LegendEntry {
    float r, g, b;
    const char* label;
    bool zombies = false;  // shown by generation when the zombies are coloured so
};

constexpr LegendEntry legendEntries[] = {{0.0f, 0.0f, 1.0f, "human, gender 0"},
                                         {1.0f, 0.0f, 1.0f, "human, gender 1"},
                                         {0.0f, 1.0f, 0.0f, "zombie", true},
                                         {1.0f, 0.0f, 0.0f, "dead, to rise"},
                                         {1.0f, 1.0f, 1.0f, "overlapping"}};

int textWidth(const char* text) {
    return glutBitmapLength(GLUT_BITMAP_HELVETICA_12, reinterpret_cast<const unsigned char*>(text));
}

// A square of the colour, then its label; where the next entry starts.
int drawEntry(int x, int baseline, float r, float g, float b, const char* label, int gap) {
    glColor3f(r, g, b);
    // The 10-pixel square spans from 9 above the baseline to 1 below it. The label starts 14 right
    // of the square's left edge, leaving a 4-pixel gap.
    glRecti(x, baseline - 9, x + 10, baseline + 1);
    x += 14;
    glColor3f(0.8f, 0.8f, 0.8f);
    drawText(x, baseline, label);
    return x + textWidth(label) + gap;
}

// In place of the zombies' one colour: a square a generation, from the starting zombies' green
// to the red of the eighth and later.
int drawGenerations(int x, int baseline) {
    glColor3f(0.8f, 0.8f, 0.8f);
    const char* lead = "zombie by generation";
    drawText(x, baseline, lead);
    x += textWidth(lead) + 6;
    static const char* const names[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8+"};
    // Generations 0 to 8 get a square each; the ninth is labelled 8+ and stands for later ones
    // too.
    for (int g = 0; g <= 8; ++g) {
        const Vector3 colour = generationColour(g);
        x = drawEntry(x, baseline, colour.x, colour.y, colour.z, names[g], 6);
    }
    return x + 10;
}

void drawLegend(int baseline, bool byGeneration) {
    int x = leftEdge;
    for (const LegendEntry& entry : legendEntries) {
        if (byGeneration && entry.zombies) {
            x = drawGenerations(x, baseline);
            continue;
        }
        x = drawEntry(x, baseline, entry.r, entry.g, entry.b, entry.label, 16);
    }
}

}  // namespace

int statusBaseline(int windowHeight) {
    // The baseline is normally 8 pixels above the window's bottom. In a short window it is held
    // two overlay lines below the overlay's last line, so the strip may run off the bottom rather
    // than cover the overlay.
    return std::max(windowHeight - 8, overlayLastBaseline + 2 * overlayLineSpacing);
}

int drawStatusStrip(int windowWidth, int windowHeight, const std::string& status, bool legend,
                    bool byGeneration) {
    const int baseline = statusBaseline(windowHeight);
    const int legendBaseline = baseline - lineSpacing;
    // Take a 600-pixel window whose baseline comes out at 592: the legend's baseline is 578 and
    // its top 566. The legend is shown only if 566 is at least overlayLastBaseline plus half an
    // overlay line.
    const bool legendShown =
        legend && legendBaseline - textAscent >= overlayLastBaseline + overlayLineSpacing / 2;
    // The black band starts 2 pixels above the top line's text.
    const int top = (legendShown ? legendBaseline : baseline) - textAscent - 2;
    // Opaque, unlike the agents' additive squares.
    glDisable(GL_BLEND);
    glColor3f(0.0f, 0.0f, 0.0f);
    // The band reaches the window's bottom or 4 below the baseline, whichever is lower, so it also
    // covers a baseline pushed past the bottom.
    glRecti(0, top, windowWidth, std::max(windowHeight, baseline + 4));
    glEnable(GL_BLEND);
    if (legendShown)
        drawLegend(legendBaseline, byGeneration);
    glColor3f(0.8f, 0.8f, 0.8f);
    drawText(leftEdge, baseline, status);
    return top;
}
