/*
 * Small animations that write straight to their object's transform, sprite or mesh and don't
 * depend on one another. The bobbing and the ripple take a starting state on the first frame and
 * compute later heights from the clock, while the spins add a turn to the current rotation.
 */
#include "effects/SmallMotions.h"

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(Flicker) {}
VARO_REGISTER_COMPONENT(FloatingCrystals) {}
VARO_REGISTER_COMPONENT(FollowMe) {
    type.Field("toFollow", &FollowMe::toFollow)
        .Field("XoffSet", &FollowMe::XoffSet)
        .Field("YoffSet", &FollowMe::YoffSet)
        .Field("ZoffSet", &FollowMe::ZoffSet);
}
VARO_REGISTER_COMPONENT(rotationObject) {
    type.Field("RotationSpeed", &rotationObject::RotationSpeed);
}
VARO_REGISTER_COMPONENT(waves) {
    type.Field("waveSource1", &waves::waveSource1)
        .Field("freq1", &waves::freq1)
        .Field("amp1", &waves::amp1)
        .Field("waveLength1", &waves::waveLength1);
}
VARO_REGISTER_COMPONENT(screenFlash) {}

void Flicker::OnFrame() {
    if (SpriteRenderer* s = Object().GetComponent<SpriteRenderer>()) {
        s->color.a = Random::Range(0.5f, 1.0f);
    }
}

void FloatingCrystals::OnFirstFrame() {
    m_rotationSpeed = Random::Range(0.1f, 1.0f);
    m_bobSpeed = Random::Range(0.1f, 1.0f);
    m_bobHeight = Random::Range(2.0f, 10.0f);
    m_startY = Object().GetTransform().Position().y;
}

void FloatingCrystals::OnPhysicsStep() {
    Transform& t = Object().GetTransform();
    Vec3 p = t.Position();
    // Worked out from the starting height, so errors don't add up: a start of 3 and a height of 2
    // keep y between 1 and 5.
    p.y = m_startY + std::sin(Time::Now() * m_bobSpeed) * m_bobHeight;
    t.SetPosition(p);
    const Quat q = t.LocalRotation();
    t.SetLocalRotation(q * Quat::Euler({q.x, m_rotationSpeed, q.z}));
}

void FollowMe::OnFrame() {
    if (SceneObject* target = toFollow.Get()) {
        Object().GetTransform().SetPosition(target->GetTransform().Position() +
                                            Vec3{XoffSet, YoffSet, ZoffSet});
    }
}

void rotationObject::OnFrame() {
    Transform& t = Object().GetTransform();
    // Not scaled by frame time: 2 degrees a frame is 120 degrees a second at 60 frames a second.
    t.SetLocalRotation(t.LocalRotation() * Quat::Euler({0.0f, 0.0f, -RotationSpeed}));
}

void waves::OnFirstFrame() {
    MeshRenderer* mesh = Object().GetComponent<MeshRenderer>();
    if (mesh == nullptr) {
        Log::Info("No mesh filter");
        return;
    }
    m_base = mesh->Vertices();
    m_hasMesh = true;
}

void waves::OnFrame() {
    MeshRenderer* mesh = m_hasMesh ? Object().GetComponent<MeshRenderer>() : nullptr;
    // A zero wavelength would make the fmod below return NaN, and with it every height.
    if (mesh == nullptr || waveLength1 == 0.0f) {
        return;
    }
    std::vector<Vec3> vertices = m_base;
    const float time = Time::Now();
    for (Vec3& v : vertices) {
        // The sine repeats with each wavelength, so the remainder serves as well as the full
        // distance: at a wavelength of 0.05, a distance of 0.12 becomes 0.02, or 0.4 of a cycle.
        const float d = std::fmod((Vec3{v.x, 0.0f, v.z} - waveSource1).Length(), waveLength1);
        v.y = amp1 * std::sin(2.0f * kPi * d / waveLength1 + 2.0f * kPi * freq1 * time);
    }
    mesh->SetVertices(std::move(vertices));
}

} // namespace varo
