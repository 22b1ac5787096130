#include "tools/view/FieldView.h"

#include <algorithm>

FieldPoint FieldView::toField(float windowX, float windowY) const {
    return {(windowX - offsetX_) / zoom_, (windowY - offsetY_) / zoom_};
}

FieldPoint FieldView::toWindow(float fieldX, float fieldY) const {
    return {fieldX * zoom_ + offsetX_, fieldY * zoom_ + offsetY_};
}

void FieldView::zoomAbout(float windowX, float windowY, float factor) {
    const FieldPoint held = toField(windowX, windowY);
    zoom_ = std::clamp(zoom_ * factor, limits_.smallestZoom, limits_.largestZoom);
    offsetX_ = windowX - held.x * zoom_;
    offsetY_ = windowY - held.y * zoom_;
}

void FieldView::panBy(float windowDx, float windowDy) {
    offsetX_ += windowDx;
    offsetY_ += windowDy;
}

void FieldView::fit(const FieldBounds& bounds, int windowWidth, int windowHeight) {
    // A single point or an empty field still gets a finite zoom.
    const float width = std::max(bounds.right - bounds.left, 1.0f);
    const float height = std::max(bounds.bottom - bounds.top, 1.0f);
    const float roomX = std::max(static_cast<float>(windowWidth) - 2.0f * limits_.margin, 1.0f);
    const float roomY = std::max(static_cast<float>(windowHeight) - 2.0f * limits_.margin, 1.0f);
    zoom_ = std::clamp(std::min(roomX / width, roomY / height), limits_.smallestZoom,
                       limits_.largestZoom);
    offsetX_ = static_cast<float>(windowWidth) / 2.0f - (bounds.left + width / 2.0f) * zoom_;
    offsetY_ = static_cast<float>(windowHeight) / 2.0f - (bounds.top + height / 2.0f) * zoom_;
}
