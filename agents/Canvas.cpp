#include "agents/Canvas.h"

namespace {
Canvas* installedCanvas = nullptr;
}

void setCanvas(Canvas* canvas) {
    installedCanvas = canvas;
}
Canvas* currentCanvas() {
    return installedCanvas;
}
