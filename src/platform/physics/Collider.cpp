/*
 * Links a collider component to the physics world: enabling registers it, and disabling or
 * destroying it removes it if still registered. Setters store the value, mark the shape dirty and
 * tell the world. Shape queries rebuild the geometry on demand, while touching queries read the
 * world's contact records and are false when unregistered.
 */
#include "platform/physics/Collider.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsWorld.h"

namespace varo {

Collider::~Collider() {
    if (m_world != nullptr) {
        m_world->RemoveCollider(*this, false);
    }
}

void Collider::OnEnable() {
    PhysicsWorld::Get().AddCollider(*this);
}

void Collider::OnDisable() {
    if (m_world != nullptr) {
        m_world->RemoveCollider(*this, true);
    }
}

void Collider::MarkShapeChanged() {
    m_shapeDirty = true;
    if (m_world != nullptr) {
        m_world->MarkChanged();
    }
}

void Collider::SetOffset(Vec2 value) {
    offset = value;
    MarkShapeChanged();
}

void Collider::SetTrigger(bool value) {
    isTrigger = value;
    MarkShapeChanged();
}

Body* Collider::AttachedBody() const {
    // The stored handle counts only once the world has attached the collider and no new lookup is
    // due; until then the hierarchy is searched.
    if (m_world != nullptr && !m_needsResolve && m_owner != nullptr) {
        return m_body.Get();
    }
    return Object().GetComponentInParent<Body>();
}

ShapeList Collider::WorldShapes() const {
    ShapeList shapes;
    // Built from the transform, not the Box2D fixtures, so it also works for an unregistered
    // collider.
    BuildShapes(Affine2::FromMatrix(GetTransform().LocalToWorld()), shapes);
    return shapes;
}

Aabb Collider::GetBounds() const {
    return BoundsOf(WorldShapes());
}

bool Collider::OverlapPoint(Vec2 worldPoint) const {
    return ShapesContain(WorldShapes(), worldPoint);
}

bool Collider::IsTouching(const Collider& other) const {
    return m_world != nullptr && m_world->Contacts().IsTouching(*this, other);
}

bool Collider::IsTouchingLayers(int layerMask) const {
    return m_world != nullptr && m_world->Contacts().IsTouchingLayers(*this, layerMask);
}

SceneObject& Contact::OtherObject() const {
    return otherCollider->Object();
}

VARO_REGISTER_COMPONENT(Collider) {
    type.Field("offset", &Collider::offset)
        .Field("isTrigger", &Collider::isTrigger)
        .Field("friction", &Collider::friction)
        .Field("bounciness", &Collider::bounciness);
}

} // namespace varo
