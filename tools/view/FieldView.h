#pragma once

// How the field lies in the window: window = field * zoom + offset, in pixels with the origin
// at the top-left and y downwards. At zoom 1 and no offset a field unit is a window pixel, as
// in the window program.
struct FieldPoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct FieldBounds {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

struct FieldViewLimits {
    float smallestZoom = 1.0f / 64.0f;
    float largestZoom = 64.0f;
    // What `fit` leaves free round the bounds, in window pixels on each side.
    float margin = 12.0f;
};

class FieldView {
public:
    explicit FieldView(const FieldViewLimits& limits = {}) : limits_(limits) {}

    FieldPoint toField(float windowX, float windowY) const;
    FieldPoint toWindow(float fieldX, float fieldY) const;

    // Scales by `factor` (within the limits) keeping the field point under the window point
    // where it is.
    void zoomAbout(float windowX, float windowY, float factor);
    void panBy(float windowDx, float windowDy);
    // The bounds whole and centred in a window of that size, as large as they fit.
    void fit(const FieldBounds& bounds, int windowWidth, int windowHeight);

    bool isIdentity() const { return zoom_ == 1.0f && offsetX_ == 0.0f && offsetY_ == 0.0f; }
    float zoom() const { return zoom_; }
    float offsetX() const { return offsetX_; }
    float offsetY() const { return offsetY_; }

private:
    FieldViewLimits limits_;
    float zoom_ = 1.0f;
    float offsetX_ = 0.0f;
    float offsetY_ = 0.0f;
};
