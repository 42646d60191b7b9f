/*
 * Drives two audio sources of a rock from its physics. Each frame the body's sideways velocity
 * goes to UpdateRolling, and each new contact passes the length of its relative velocity to
 * Impact. OnCreate looks up the body and the sources once, and a missing one just leaves its sound
 * out.
 */
#include "audio/AudioRock.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsTypes.h"

#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(AudioRock) {
    type.Field("audioLoop", &AudioRock::audioLoop)
        .Field("audioHit", &AudioRock::audioHit)
        .Field("velocityTriggerFallAudio", &AudioRock::velocityTriggerFallAudio)
        .Field("hitVolumeScale", &AudioRock::hitVolumeScale);
}

void AudioRock::OnCreate() {
    _rigidbody.Reset(Object().GetComponent<Body>());
    // The order of the sources decides their roles: the first carries the rolling loop, the second
    // the impacts. With a single source, impacts stay silent.
    const std::vector<AudioSource*> sources = Object().GetComponents<AudioSource>();
    if (!sources.empty()) {
        _audioSource.Reset(sources[0]);
    }
    if (sources.size() > 1) {
        _audioSource_hit.Reset(sources[1]);
        sources[1]->clip = audioHit;
    }
}

void AudioRock::OnFrame() {
    if (Body* body = _rigidbody.Get()) {
        UpdateRolling(body->Velocity().x);
    }
}

void AudioRock::UpdateRolling(float vx) {
    AudioSource* rolling = _audioSource.Get();
    if (rolling == nullptr) {
        return;
    }
    const bool holdsLoop = rolling->clip == audioLoop;
    // A source playing some other clip does not count as rolling, so a fast rock switches it to
    // the loop.
    const bool rollingNow = rolling->IsPlaying() && holdsLoop;
    if (!rollingNow && std::fabs(vx) > 1.0f) {
        if (holdsLoop && rolling->IsPaused()) {
            rolling->Resume();
        } else {
            rolling->clip = audioLoop;
            rolling->loop = true;
            rolling->Play();
        }
        return;
    }
    const bool stoppedOnLoop = holdsLoop && !rolling->IsPlaying() && !rolling->IsPaused();
    if (!stoppedOnLoop && std::fabs(vx) <= 1.0f && rolling->IsPlaying()) {
        rolling->Pause();
    }
}

void AudioRock::OnContactEnter(const Contact& contact) {
    const Vec2 v = contact.relativeVelocity;
    Impact(std::sqrt(v.x * v.x + v.y * v.y));
}

void AudioRock::Impact(float speed) {
    AudioSource* hit = _audioSource_hit.Get();
    // The limit itself is silent: with the default of 10, a relative velocity of (6, 8) has length
    // 10 and makes no sound.
    if (hit == nullptr || speed <= velocityTriggerFallAudio) {
        return;
    }
    hit->volume = hitVolumeScale.Evaluate(speed);
    hit->clip = audioHit;
    hit->Play();
}

} // namespace varo
