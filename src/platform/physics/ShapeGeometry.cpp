/*
 * Builds and measures the convex polygons and circles that colliders are made of. Affine2 maps
 * local points into a world or body frame, AddBox and AddCapsule append mapped pieces to a list,
 * and BoundsOf and ShapesContain read such a list as the union of its pieces. Mapping happens
 * while building, so the readers work purely in the target frame.
 */
#include "platform/physics/ShapeGeometry.h"

#include <algorithm>
#include <cmath>

namespace varo {

namespace {
Vec2 Rotate(Vec2 v, float c, float s) {
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}
} // namespace

Affine2 Affine2::FromMatrix(const Mat4& m, Vec2 origin, float angleRad) {
    // Into the frame: rotate by -angle after removing the origin.
    const float c = std::cos(-angleRad);
    const float s = std::sin(-angleRad);
    Affine2 a;
    // The two axis columns are directions, so they are only turned; the origin is taken off the
    // translation alone. With origin (1, 0), a 90 degree frame and a translation of (1, 2), the
    // difference (0, 2) turns into (2, 0).
    a.c0 = Rotate({m.At(0, 0), m.At(1, 0)}, c, s);
    a.c1 = Rotate({m.At(0, 1), m.At(1, 1)}, c, s);
    a.t = Rotate(Vec2{m.At(0, 3), m.At(1, 3)} - origin, c, s);
    return a;
}

ShapePrimitive ShapePrimitive::Circle(Vec2 center, float radius) {
    ShapePrimitive p;
    p.kind = Kind::Circle;
    p.center = center;
    p.radius = radius;
    return p;
}

ShapePrimitive ShapePrimitive::Polygon(const std::array<Vec2, 4>& corners) {
    ShapePrimitive p;
    p.kind = Kind::Polygon;
    p.points = corners;
    p.count = 4;
    return p;
}

void AddBox(ShapeList& out, const Affine2& map, Vec2 center, Vec2 size, float angleRad) {
    const Vec2 h = size * 0.5f;
    const float c = std::cos(angleRad);
    const float s = std::sin(angleRad);
    const std::array<Vec2, 4> local = {Vec2{-h.x, -h.y}, Vec2{h.x, -h.y}, Vec2{h.x, h.y}, Vec2{-h.x, h.y}};
    std::array<Vec2, 4> corners{};
    for (std::size_t i = 0; i < 4; ++i) {
        // The turn comes before the map, so uneven scale can skew a turned box into a
        // parallelogram. A mirroring map reverses the corner order, which is why later tests can't
        // rely on one winding.
        corners[i] = map.Apply(center + Rotate(local[i], c, s));
    }
    out.push_back(ShapePrimitive::Polygon(corners));
}

void AddCapsule(ShapeList& out, const Affine2& map, Vec2 center, Vec2 size, CapsuleDirection direction) {
    const float scaleX = map.c0.Length();
    const float scaleY = map.c1.Length();
    const bool vertical = direction == CapsuleDirection::Vertical;
    // Size is measured along the mapped axes. A vertical 0.5 by 1 capsule at scale 2 maps to 1 by
    // 2: radius 0.5 and half length 1 - 0.5 = 0.5, so the caps bring the whole back to length 2.
    const Vec2 mapped{std::fabs(size.x) * scaleX, std::fabs(size.y) * scaleY};
    const float radius = (vertical ? mapped.x : mapped.y) * 0.5f;
    const float halfLength = std::max(0.0f, (vertical ? mapped.y : mapped.x) * 0.5f - radius);
    const Vec2 mid = map.Apply(center);
    if (radius <= 0.0f) {
        return;
    }
    // Too short for straight sides, so one circle is enough. Leaving here also guarantees that the
    // axis normalized below has a length above zero.
    if (halfLength <= 1e-6f) {
        out.push_back(ShapePrimitive::Circle(mid, radius));
        return;
    }
    const Vec2 axis = (vertical ? map.c1 : map.c0).Normalized();
    // Taken perpendicular to the axis rather than from the other mapped column, so the straight
    // part stays a rectangle that meets the caps even when the map skews.
    const Vec2 side{-axis.y, axis.x};
    const Vec2 a = axis * halfLength;
    const Vec2 r = side * radius;
    out.push_back(ShapePrimitive::Polygon({mid - a - r, mid + a - r, mid + a + r, mid - a + r}));
    out.push_back(ShapePrimitive::Circle(mid - a, radius));
    out.push_back(ShapePrimitive::Circle(mid + a, radius));
}

Aabb BoundsOf(const ShapeList& shapes) {
    if (shapes.empty()) {
        return {};
    }
    // Starts inverted so the first piece replaces both corners; the early return above keeps this
    // inverted box from reaching a caller with an empty list.
    Aabb box{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    auto grow = [&box](Vec2 lo, Vec2 hi) {
        box.min = {std::min(box.min.x, lo.x), std::min(box.min.y, lo.y)};
        box.max = {std::max(box.max.x, hi.x), std::max(box.max.y, hi.y)};
    };
    for (const ShapePrimitive& p : shapes) {
        if (p.kind == ShapePrimitive::Kind::Circle) {
            grow(p.center - Vec2{p.radius, p.radius}, p.center + Vec2{p.radius, p.radius});
        } else {
            for (int i = 0; i < p.count; ++i) {
                grow(p.points[static_cast<std::size_t>(i)], p.points[static_cast<std::size_t>(i)]);
            }
        }
    }
    return box;
}

bool ShapesContain(const ShapeList& shapes, Vec2 point) {
    for (const ShapePrimitive& p : shapes) {
        if (p.kind == ShapePrimitive::Kind::Circle) {
            if ((point - p.center).LengthSquared() <= p.radius * p.radius) {
                return true;
            }
            continue;
        }
        // Convex polygon in either winding: the point is inside when it lies on one side of all edges.
        bool anyPositive = false;
        bool anyNegative = false;
        for (int i = 0; i < p.count; ++i) {
            const Vec2 a = p.points[static_cast<std::size_t>(i)];
            const Vec2 b = p.points[static_cast<std::size_t>((i + 1) % p.count)];
            // The sign tells on which side of the edge the point lies; zero, on the edge's line,
            // sets neither flag, so border points count as inside. For the square (0,0) to (1,1),
            // the point (2, 0.5) gives 0.5 on the bottom edge and -1 on the right edge: mixed
            // signs, so outside.
            const float cross = (b.x - a.x) * (point.y - a.y) - (b.y - a.y) * (point.x - a.x);
            anyPositive = anyPositive || cross > 0.0f;
            anyNegative = anyNegative || cross < 0.0f;
        }
        if (!(anyPositive && anyNegative)) {
            return true;
        }
    }
    return false;
}

} // namespace varo
