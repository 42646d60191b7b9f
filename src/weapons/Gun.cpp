/*
 * Turns each press of the fire button into one shot: the animation trigger and the sound go first,
 * whether or not a rocket follows, then the template is copied at the weapon's position and sent
 * along x. The animator and audio source are looked up once at creation, and either may be absent.
 */
#include "weapons/Gun.h"

#include "framework/VaroUtils.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Body.h"

namespace varo {

VARO_REGISTER_COMPONENT(Gun) {
    type.Field("rocket", &Gun::rocket).Field("speed", &Gun::speed).Operation("Shoot", &Gun::Shoot);
}

void Gun::OnCreate() {
    m_anim.Reset(Object().Root().GetComponent<Animator>());
    m_audio.Reset(Object().GetComponent<AudioSource>());
}

void Gun::OnFrame() {
    if (Input::GetButtonDown("Fire1")) {
        Shoot();
    }
}

SceneObject* Gun::Shoot() {
    if (Animator* anim = m_anim.Get()) {
        anim->SetTrigger("Shoot");
    }
    if (AudioSource* audio = m_audio.Get()) {
        audio->Play();
    }
    if (rocket.empty()) {
        return nullptr;
    }
    const bool right = VaroUtils::IsFacingRight(&Object().Root().GetTransform());
    InstantiateOptions options;
    options.position = GetTransform().Position();
    // Facing left gives the copy half a turn about z, to match the velocity below: a speed of 20
    // becomes -20.
    options.rotation = right ? Quat() : Quat::Euler({0.0f, 0.0f, 180.0f});
    SceneObject* copy = SceneLoader::Instantiate(rocket, options);
    if (copy == nullptr) {
        return nullptr;
    }
    if (Body* body = copy->GetComponent<Body>()) {
        body->SetVelocity({right ? speed : -speed, 0.0f});
    }
    return copy;
}

} // namespace varo
