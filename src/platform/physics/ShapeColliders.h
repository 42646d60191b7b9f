#pragma once

#include "platform/physics/Collider.h"

namespace varo {

// A rectangle of `size` around `offset`, in the object's local axes (it turns and scales with
// the object).
class BoxCollider : public Collider {
public:
    Vec2 size{1.0f, 1.0f};
    void SetSize(Vec2 value);

protected:
    void BuildShapes(const Affine2& map, ShapeList& out) const override;
    ShapeParams GetShapeParams() const override;
};

// A circle of `radius` around `offset`; the radius scales by the larger of the object's x and y
// scales.
class CircleCollider : public Collider {
public:
    float radius = 0.5f;
    void SetRadius(float value);

protected:
    void BuildShapes(const Affine2& map, ShapeList& out) const override;
    ShapeParams GetShapeParams() const override;
};

// A capsule fitting a `size` box: along `direction`, two half circles of the box's (scaled) width
// joined by straight sides. When the box is wider than it is long the capsule is a circle of that
// width.
class CapsuleCollider : public Collider {
public:
    Vec2 size{0.5f, 1.0f};
    CapsuleDirection direction = CapsuleDirection::Vertical;
    void SetSize(Vec2 value);
    void SetDirection(CapsuleDirection value);

protected:
    void BuildShapes(const Affine2& map, ShapeList& out) const override;
    ShapeParams GetShapeParams() const override;
};

} // namespace varo
