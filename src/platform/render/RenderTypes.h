#pragma once

#include "platform/FieldCodec.h"
#include "platform/Math.h"

#include <span>
#include <string>

namespace varo {

// A rectangle in a continuous space (viewport fractions or screen pixels): its bottom-left
// corner and its size.
struct ViewRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;

    bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const ViewRect&) const = default;

    template <class F>
    static void Describe(F& f) {
        f.Field("x", &ViewRect::x)
            .Field("y", &ViewRect::y)
            .Field("width", &ViewRect::width)
            .Field("height", &ViewRect::height);
    }
};

// A half line in world space.
struct Ray3 {
    Vec3 origin;
    Vec3 direction; // unit length
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A screen mode: size in pixels and refresh rate (0 when unknown).
struct Resolution {
    int width = 0;
    int height = 0;
    int refreshRate = 0;
    bool operator==(const Resolution&) const = default;
    std::string Text() const; // "1280 x 720 @ 60Hz"
};

} // namespace varo
