#pragma once

#include <cmath>

// The one vector type: positions, headings and colours (x red, y green, z blue).
// Three contiguous floats and nothing else, so its address can go to glVertex2fv/glColor3fv.
struct Vector3 {
    float x;
    float y;
    float z;

    Vector3(const float& x, const float& y, const float& z) : x(x), y(y), z(z) {}
    Vector3(const Vector3& v) = default;

    Vector3& operator=(const Vector3& v) {
        if (this != &v) {
            x = v.x;
            y = v.y;
            z = v.z;
        }
        return *this;
    }

    Vector3& operator+=(const Vector3& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }

    Vector3& operator-=(const Vector3& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }

    float length() const { return std::sqrt(x * x + y * y + z * z); }

    // Multiplies by the reciprocal (not a division per component); the zero vector becomes NaNs.
    void normalize() {
        const float r = 1.0f / length();
        x *= r;
        y *= r;
        z *= r;
    }

    Vector3 normalized() const {
        Vector3 copy(*this);
        copy.normalize();
        return copy;
    }

    // Positive angles turn from +x towards +y: clockwise on a screen whose y axis points down.
    void rotateZ(const float& angle) {
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float oldX = x;
        const float oldY = y;
        x = c * oldX - s * oldY;
        y = s * oldX + c * oldY;
        z = 0.0f;
    }
};

static_assert(sizeof(Vector3) == 3 * sizeof(float), "Vector3 must be three packed floats");

inline float dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The middle term is the negated difference, so a zero there comes out as -0.
inline Vector3 cross(const Vector3& a, const Vector3& b) {
    return Vector3(a.y * b.z - a.z * b.y, -(a.x * b.z - a.z * b.x), a.x * b.y - a.y * b.x);
}

inline Vector3 operator-(const Vector3& a, const Vector3& b) {
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

inline Vector3 operator-(const Vector3& v) {
    return Vector3(v.x * -1.0f, v.y * -1.0f, v.z * -1.0f);
}

inline Vector3 operator*(const Vector3& v, const float& s) {
    return Vector3(v.x * s, v.y * s, v.z * s);
}
