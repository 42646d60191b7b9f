/*
 * Pushes the body along x at a signed speed each frame, then tests the sight line; a hit mirrors
 * the object and flips the speed, so the new direction reaches the body on the following frame.
 */
#include "enemies/simpleEnemy.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Body.h"
#include "platform/physics/Physics.h"

namespace varo {

VARO_REGISTER_COMPONENT(simpleEnemy) {
    type.Field("velocity", &simpleEnemy::velocity)
        .Field("sightStart", &simpleEnemy::sightStart)
        .Field("sightEnd", &simpleEnemy::sightEnd)
        .Field("colliding", &simpleEnemy::colliding);
}

void simpleEnemy::OnFrame() {
    if (Body* body = GetComponent<Body>()) {
        // The body's own y speed is passed back unchanged, so the walk does not cancel a fall.
        body->SetVelocity({velocity, body->Velocity().y});
    }
    const SceneObject* start = sightStart.Get();
    const SceneObject* end = sightEnd.Get();
    if (start == nullptr || end == nullptr) {
        colliding = false;
        return;
    }
    const Vec3 from = start->GetTransform().Position();
    const Vec3 to = end->GetTransform().Position();
    colliding = static_cast<bool>(Physics::Linecast({from.x, from.y}, {to.x, to.y}));
    // Nothing remembers the last turn: a line that still touches something on the next frame turns
    // the object round again.
    if (colliding) {
        Transform& t = GetTransform();
        const Vec3 s = t.LocalScale();
        // The z scale is kept: a zero would make the object's matrix singular.
        t.SetLocalScale({-s.x, s.y, s.z});
        velocity = -velocity;
    }
}

} // namespace varo
