#pragma once

#include "platform/Component.h"
#include "platform/physics/PhysicsTypes.h"

#include <vector>

class b2Body;

namespace varo {

class PhysicsWorld;

// A rigid body: the colliders on its object and on its children (down to the next body) move
// with it. The physics step writes a moving body's pose into its object's transform (x, y and
// the angle about z); moving the transform between steps teleports the body, keeping its
// velocity.
//
// The settings may be written directly (seen at the next physics step) or through the setters
// (applied at once). Angles are degrees, angular velocities degrees per second.
class Body : public Component {
public:
    BodyType bodyType = BodyType::Dynamic;
    bool simulated = true; // off: the body and its colliders leave the world (exits are sent)
    float mass = 1.0f;
    float gravityScale = 1.0f;
    float linearDrag = 0.0f;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    bool continuousDetection = false; // for fast small bodies (bullets)

    Body() = default;
    ~Body() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SetBodyType(BodyType type);
    // Switching between dynamic and kinematic keeps the body's contacts (no exit, no enter).
    bool IsKinematic() const { return bodyType == BodyType::Kinematic; }
    void SetKinematic(bool kinematic) { SetBodyType(kinematic ? BodyType::Kinematic : BodyType::Dynamic); }
    void SetSimulated(bool value);
    void SetMass(float value);
    void SetGravityScale(float value);
    void SetFreezeRotation(bool value);
    void SetLinearDrag(float value);
    void SetAngularDrag(float value);

    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);

    // The simulated pose (the transform's, until the body exists).
    Vec2 Position() const;
    float Rotation() const;
    bool IsAwake() const;
    void WakeUp();

    // The colliders attached to it as of the last physics update.
    std::vector<Collider*> AttachedColliders() const;

private:
    friend class PhysicsWorld;
    friend class ContactTracker;

    struct Applied {
        BodyType bodyType = BodyType::Dynamic;
        bool simulated = true;
        float mass = 1.0f;
        float gravityScale = 1.0f;
        float linearDrag = 0.0f;
        float angularDrag = 0.05f;
        bool freezeRotation = false;
        bool continuousDetection = false;
        bool operator==(const Applied&) const = default;
    };
    Applied Settings() const {
        return {bodyType,   simulated,   mass,           gravityScale,
                linearDrag, angularDrag, freezeRotation, continuousDetection};
    }
    void Apply();

    PhysicsWorld* m_world = nullptr;
    b2Body* m_b2 = nullptr;
    Applied m_applied{};
    std::vector<Collider*> m_colliders;
    Vec2 m_pendingVelocity{}; // kept until the Box2D body exists
    float m_pendingAngularVelocity = 0.0f;
    Vec2 m_syncedPosition{};    // the pose last exchanged with the transform
    float m_syncedAngle = 0.0f; // radians
    bool m_registered = false;
    bool m_massDirty = true;
    std::size_t m_worldSlot = 0; // its place in the world's list (see PhysicsWorld)
};

} // namespace varo
