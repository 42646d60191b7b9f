#pragma once

#include "platform/Math.h"
#include "platform/physics/PhysicsTypes.h"

#include <array>
#include <vector>

namespace varo {

// A 2D affine map: p -> c0 * p.x + c1 * p.y + t.
struct Affine2 {
    Vec2 c0{1.0f, 0.0f};
    Vec2 c1{0.0f, 1.0f};
    Vec2 t{};

    Vec2 Apply(Vec2 p) const { return c0 * p.x + c1 * p.y + t; }
    bool operator==(const Affine2&) const = default;

    // The object-local plane (z = 0) of `localToWorld`, seen from a frame at `origin` turned by
    // `angleRad` (the frame of a body).
    static Affine2 FromMatrix(const Mat4& localToWorld, Vec2 origin = {}, float angleRad = 0.0f);
};

// The pieces a collider is made of: convex polygons (at most 4 corners) and circles. A capsule
// is a box and two circles, which is exactly its shape.
struct ShapePrimitive {
    enum class Kind { Polygon, Circle };
    Kind kind = Kind::Circle;
    std::array<Vec2, 4> points{}; // polygon corners
    int count = 0;
    Vec2 center{}; // circle
    float radius = 0.0f;

    static ShapePrimitive Circle(Vec2 center, float radius);
    static ShapePrimitive Polygon(const std::array<Vec2, 4>& corners);
};

using ShapeList = std::vector<ShapePrimitive>;

// A box of `size` centred on `center`, turned by `angleRad`, mapped through `map`.
void AddBox(ShapeList& out, const Affine2& map, Vec2 center, Vec2 size, float angleRad = 0.0f);
// A capsule of `size` (width, height in the unmapped space) along `direction`, mapped through
// `map`: the caps take the mapped width (vertical) or height (horizontal) as their diameter.
void AddCapsule(ShapeList& out, const Affine2& map, Vec2 center, Vec2 size, CapsuleDirection direction);

Aabb BoundsOf(const ShapeList& shapes);
bool ShapesContain(const ShapeList& shapes, Vec2 point);

} // namespace varo
