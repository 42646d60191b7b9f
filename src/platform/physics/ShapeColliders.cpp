/*
 * Turns the settings of box, circle and capsule colliders into geometric pieces. BuildShapes
 * appends the pieces to the caller's list, already mapped through the given transform, and
 * GetShapeParams packs the same settings into six floats. Each setter stores its value first and
 * then marks the shape as changed.
 */
#include "platform/physics/ShapeColliders.h"

#include "platform/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace varo {

void BoxCollider::SetSize(Vec2 value) {
    size = value;
    MarkShapeChanged();
}

void BoxCollider::BuildShapes(const Affine2& map, ShapeList& out) const {
    AddBox(out, map, offset, size);
}

Collider::ShapeParams BoxCollider::GetShapeParams() const {
    return {size.x, size.y, 0.0f, 0.0f, 0.0f, 0.0f};
}

void CircleCollider::SetRadius(float value) {
    radius = value;
    MarkShapeChanged();
}

// The longer mapped axis sets the scale, so uneven scaling still gives a circle: radius 0.5 under
// scales 2 and 3 becomes 1.5. A negative radius counts as positive; a zero result adds no piece.
void CircleCollider::BuildShapes(const Affine2& map, ShapeList& out) const {
    const float scale = std::max(map.c0.Length(), map.c1.Length());
    const float r = std::fabs(radius) * scale;
    if (r > 0.0f) {
        out.push_back(ShapePrimitive::Circle(map.Apply(offset), r));
    }
}

Collider::ShapeParams CircleCollider::GetShapeParams() const {
    return {radius, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
}

void CapsuleCollider::SetSize(Vec2 value) {
    size = value;
    MarkShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection value) {
    direction = value;
    MarkShapeChanged();
}

void CapsuleCollider::BuildShapes(const Affine2& map, ShapeList& out) const {
    AddCapsule(out, map, offset, size, direction);
}

Collider::ShapeParams CapsuleCollider::GetShapeParams() const {
    // Direction is coded as 0 or 1, so turning the capsule changes the parameters even when its
    // size stays.
    return {size.x, size.y, direction == CapsuleDirection::Vertical ? 0.0f : 1.0f, 0.0f, 0.0f, 0.0f};
}

VARO_REGISTER_COMPONENT(BoxCollider) {
    type.Base<Collider>();
    type.Field("size", &BoxCollider::size);
}

VARO_REGISTER_COMPONENT(CircleCollider) {
    type.Base<Collider>();
    type.Field("radius", &CircleCollider::radius);
}

VARO_REGISTER_COMPONENT(CapsuleCollider) {
    type.Base<Collider>();
    type.Field("size", &CapsuleCollider::size).Field("direction", &CapsuleCollider::direction);
}

} // namespace varo
