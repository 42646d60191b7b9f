/*
 * Connects a component's settings and motion calls to a Box2D body managed by PhysicsWorld. The
 * lifecycle methods report to the world, and the setters store a field and then have the world
 * apply it. The motion calls go straight to m_b2; while that is null, velocities are held as
 * pending values, the pose comes from the transform, and forces are dropped. Angles are converted
 * here between degrees and Box2D's radians.
 */
#include "platform/physics/Body.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>

namespace varo {

// Covers a body whose m_world is still set at destruction, so the world is told to remove it
// before its memory goes.
Body::~Body() {
    if (m_world != nullptr) {
        m_world->RemoveBody(*this);
    }
}

void Body::OnEnable() {
    PhysicsWorld::Get().AddBody(*this);
}

// Disabling only refreshes the body's state in the world; removal is left to OnDestroy and the
// destructor.
void Body::OnDisable() {
    if (m_world != nullptr) {
        m_world->RefreshBodyEnabled(*this);
    }
}

void Body::OnDestroy() {
    if (m_world != nullptr) {
        m_world->RemoveBody(*this);
    }
}

// Without a world there is nothing to update yet, and the setter has already stored the value in
// its field.
void Body::Apply() {
    if (m_world != nullptr) {
        m_world->ApplyBodySettings(*this);
    }
}

void Body::SetBodyType(BodyType type) {
    bodyType = type;
    Apply();
}

void Body::SetSimulated(bool value) {
    simulated = value;
    Apply();
}

void Body::SetMass(float value) {
    mass = value;
    Apply();
}

void Body::SetGravityScale(float value) {
    gravityScale = value;
    Apply();
}

void Body::SetFreezeRotation(bool value) {
    freezeRotation = value;
    Apply();
}

void Body::SetLinearDrag(float value) {
    linearDrag = value;
    Apply();
}

void Body::SetAngularDrag(float value) {
    angularDrag = value;
    Apply();
}

Vec2 Body::Velocity() const {
    if (m_b2 == nullptr) {
        return m_pendingVelocity;
    }
    const b2Vec2 v = m_b2->GetLinearVelocity();
    return {v.x, v.y};
}

void Body::SetVelocity(Vec2 velocity) {
    if (m_b2 == nullptr) {
        m_pendingVelocity = velocity;
        return;
    }
    m_b2->SetLinearVelocity({velocity.x, velocity.y});
    // Setting a zero velocity does not wake a sleeping body.
    if (velocity.x != 0.0f || velocity.y != 0.0f) {
        m_b2->SetAwake(true);
    }
}

float Body::AngularVelocity() const {
    return m_b2 == nullptr ? m_pendingAngularVelocity : m_b2->GetAngularVelocity() * kRadToDeg;
}

void Body::SetAngularVelocity(float degreesPerSecond) {
    if (m_b2 == nullptr) {
        m_pendingAngularVelocity = degreesPerSecond;
        return;
    }
    if (freezeRotation) {
        return; // Box2D would still turn a body by its angular velocity
    }
    m_b2->SetAngularVelocity(degreesPerSecond * kDegToRad);
    if (degreesPerSecond != 0.0f) {
        m_b2->SetAwake(true);
    }
}

// An impulse changes the velocity at once, by 2 for an impulse of 4 on a mass of 2, while a force
// acts over the next step. Unlike a velocity, neither is kept for later when the Box2D body does
// not exist. The `true` wakes a sleeping body.
void Body::AddForce(Vec2 force, ForceMode mode) {
    if (m_b2 == nullptr) {
        return;
    }
    if (mode == ForceMode::Impulse) {
        m_b2->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    } else {
        m_b2->ApplyForceToCenter({force.x, force.y}, true);
    }
}

// A push whose line misses the centre of mass also turns the body.
void Body::AddForceAtPosition(Vec2 force, Vec2 worldPoint, ForceMode mode) {
    if (m_b2 == nullptr) {
        return;
    }
    if (mode == ForceMode::Impulse) {
        m_b2->ApplyLinearImpulse({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
    } else {
        m_b2->ApplyForce({force.x, force.y}, {worldPoint.x, worldPoint.y}, true);
    }
}

// The torque is passed on unconverted; only angles and angular velocities use degrees.
void Body::AddTorque(float torque, ForceMode mode) {
    if (m_b2 == nullptr) {
        return;
    }
    if (mode == ForceMode::Impulse) {
        m_b2->ApplyAngularImpulse(torque, true);
    } else {
        m_b2->ApplyTorque(torque, true);
    }
}

Vec2 Body::Position() const {
    if (m_b2 == nullptr) {
        return GetTransform().Position().XY();
    }
    const b2Vec2 p = m_b2->GetPosition();
    return {p.x, p.y};
}

float Body::Rotation() const {
    if (m_b2 == nullptr) {
        return GetTransform().EulerAngles().z;
    }
    return m_b2->GetAngle() * kRadToDeg;
}

// A body that does not exist in Box2D yet counts as not awake.
bool Body::IsAwake() const {
    return m_b2 != nullptr && m_b2->IsAwake();
}

void Body::WakeUp() {
    if (m_b2 != nullptr) {
        m_b2->SetAwake(true);
    }
}

// Returns a copy of the list, so later changes to m_colliders do not disturb a caller's loop; the
// pointers still refer to the live colliders.
std::vector<Collider*> Body::AttachedColliders() const {
    return m_colliders;
}

// Only the settings are registered; velocities, pose and the link to the world are runtime state
// and stay out.
VARO_REGISTER_COMPONENT(Body) {
    type.Field("bodyType", &Body::bodyType)
        .Field("simulated", &Body::simulated)
        .Field("mass", &Body::mass)
        .Field("gravityScale", &Body::gravityScale)
        .Field("linearDrag", &Body::linearDrag)
        .Field("angularDrag", &Body::angularDrag)
        .Field("freezeRotation", &Body::freezeRotation)
        .Field("continuousDetection", &Body::continuousDetection);
}

} // namespace varo
