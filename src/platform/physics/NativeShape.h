#pragma once

#include "platform/physics/ShapeGeometry.h"

#include <box2d/box2d.h>

namespace varo {

// One of our shape pieces as a Box2D shape (internal to the physics layer).
class NativeShape {
public:
    // False for a piece Box2D cannot take: a polygon of (almost) no area or edge, a circle of no
    // radius, coordinates that are not finite.
    bool Set(const ShapePrimitive& piece);
    const b2Shape& Get() const;

private:
    b2CircleShape m_circle;
    b2PolygonShape m_polygon;
    bool m_isCircle = true;
};

} // namespace varo
