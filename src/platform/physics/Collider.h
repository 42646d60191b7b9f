#pragma once

#include "platform/Component.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/ShapeGeometry.h"

#include <array>
#include <vector>

class b2Body;
class b2Fixture;

namespace varo {

class PhysicsWorld;
class ContactTracker;

// A 2D shape on a scene object (see BoxCollider, CircleCollider, CapsuleCollider). A collider
// moves with the nearest Body on its object or its parents; without one it is placed by its
// object's transform, and moving the transform moves it. Its layer is its object's layer. A
// trigger reports enter, stay and exit to the components of both objects and pushes nothing; a
// solid collider reports contacts and, with a dynamic body involved, collides.
//
// The fields may be written directly (the change is seen at the next physics step) or through
// the setters (seen at once by queries). Resizing or moving a collider keeps its contacts.
class Collider : public Component {
public:
    Vec2 offset{}; // centre of the shape in the object's local space
    bool isTrigger = false;
    float friction = 0.4f;
    float bounciness = 0.0f;

    Collider() = default;
    ~Collider() override;

    void OnEnable() override;
    void OnDisable() override;

    void SetOffset(Vec2 value);
    void SetTrigger(bool value);

    // The body it moves with; null when it is placed by its transform alone.
    Body* AttachedBody() const;
    // World-space bounds of the shape, from the current transform.
    Aabb GetBounds() const;
    bool OverlapPoint(Vec2 worldPoint) const;
    // Touching as of the last physics step (triggers included).
    bool IsTouching(const Collider& other) const;
    bool IsTouchingLayers(int layerMask = kAllLayers) const;

    // The shape in world space, from the current transform.
    ShapeList WorldShapes() const;

protected:
    using ShapeParams = std::array<float, 6>;
    // Appends the shape, mapped from the object's local space through `map`.
    virtual void BuildShapes(const Affine2& map, ShapeList& out) const = 0;
    // The shape's own settings, compared at each physics step to notice direct field writes.
    virtual ShapeParams GetShapeParams() const = 0;
    // Setters call it so queries see the change at once.
    void MarkShapeChanged();

private:
    friend class PhysicsWorld;
    friend class ContactTracker;

    struct Applied {
        ShapeParams params{};
        Affine2 map{};
        Vec2 offset{};
        bool trigger = false;
        float friction = 0.0f;
        float bounciness = 0.0f;
        bool operator==(const Applied&) const = default;
    };

    PhysicsWorld* m_world = nullptr; // set while registered with a world
    Ref<Body> m_body;                // the body it is attached to, if any
    b2Body* m_owner = nullptr;       // the Box2D body holding its fixtures
    bool m_hiddenOwner = false;      // m_owner is the placement body of its object
    std::vector<b2Fixture*> m_fixtures;
    Applied m_applied{};
    bool m_built = false;
    bool m_needsResolve = true; // look the body up again
    bool m_shapeDirty = true;
    bool m_ownPassDirty = false;      // see ContactTracker
    std::uint64_t m_freshPairing = 0; // the tracker's pairing that first sees its fixtures
    int m_layer = -1;                 // the layer the filter last saw
    std::size_t m_worldSlot = 0;      // its place in the world's list (see PhysicsWorld)
};

} // namespace varo
