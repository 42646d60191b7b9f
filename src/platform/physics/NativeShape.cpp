/*
 * Turns a shape piece into the Box2D circle or polygon that Get then hands out. Set makes its
 * checks before it writes a member, so a refused piece leaves the earlier shape in place.
 */
#include "platform/physics/NativeShape.h"

#include <cmath>

namespace varo {

bool NativeShape::Set(const ShapePrimitive& piece) {
    if (piece.kind == ShapePrimitive::Kind::Circle) {
        // The negated comparison also turns away a NaN radius.
        if (!(piece.radius > b2_linearSlop * 0.5f) || !std::isfinite(piece.radius) ||
            !std::isfinite(piece.center.x) || !std::isfinite(piece.center.y)) {
            return false;
        }
        m_isCircle = true;
        m_circle.m_p.Set(piece.center.x, piece.center.y);
        m_circle.m_radius = piece.radius;
        return true;
    }
    // Shoelace sum: twice the signed area. Its sign depends on the winding, hence the fabs below.
    float area = 0.0f;
    // Room for four corners, so a piece must not bring more.
    b2Vec2 corners[4];
    for (int i = 0; i < piece.count; ++i) {
        const Vec2 a = piece.points[static_cast<std::size_t>(i)];
        const Vec2 b = piece.points[static_cast<std::size_t>((i + 1) % piece.count)];
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || (b - a).Length() < 2.0f * b2_linearSlop) {
            return false;
        }
        area += a.x * b.y - a.y * b.x;
        corners[i].Set(a.x, a.y);
    }
    if (piece.count < 3 || std::fabs(area) * 0.5f < b2_linearSlop * b2_linearSlop) {
        return false;
    }
    m_isCircle = false;
    m_polygon.Set(corners, piece.count);
    return true;
}

const b2Shape& NativeShape::Get() const {
    if (m_isCircle) {
        return m_circle;
    }
    return m_polygon;
}

} // namespace varo
