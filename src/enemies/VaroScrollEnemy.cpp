/*
 * Moves an object in a straight line to an end point while shaking the camera at intervals and
 * playing random clips one after another. Init records the starting position and Setup restores
 * it, so Init has to run first. The pause flag holds back the movement and the next clip; the
 * repeating shake does not test it.
 */
#include "enemies/VaroScrollEnemy.h"

#include "camera/ShakeCam.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"

#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(VaroScrollEnemy) {
    type.Field("moveObject", &VaroScrollEnemy::moveObject)
        .Field("moveSpeed", &VaroScrollEnemy::moveSpeed)
        .Field("EndPoint", &VaroScrollEnemy::EndPoint)
        .Field("shakeCameraParam", &VaroScrollEnemy::shakeCameraParam)
        .Field("m_Particle", &VaroScrollEnemy::m_Particle)
        .Field("randomSound", &VaroScrollEnemy::randomSound)
        .Field("audioClips", &VaroScrollEnemy::audioClips);
}

void VaroScrollEnemy::Init() {
    if (const SceneObject* moving = moveObject.Get()) {
        _initPosition = moving->GetTransform().Position();
    }
}

void VaroScrollEnemy::Setup() {
    if (SceneObject* moving = moveObject.Get()) {
        moving->GetTransform().SetPosition(_initPosition);
    }
}

void VaroScrollEnemy::Link() {
    // With a first delay of 0, the shaking does not wait a full interval to begin.
    InvokeRepeating([this] { Shake(); }, 0.0f, k_ShakeInterval);
    const AudioSource* source = randomSound.Get();
    // A source that plays on creation already has a clip running, which a random one would
    // replace.
    if (source != nullptr && !source->playOnCreation) {
        PlayRandomClip();
    }
}

void VaroScrollEnemy::Shake() {
    const ParticleSystem* particle = m_Particle.Get();
    // The shake starts from the particle effect if there is one, else from this object.
    const Vec3 from = particle != nullptr ? particle->GetTransform().Position() : GetTransform().Position();
    ShakeCam::Shake(shakeCameraParam, from);
}

void VaroScrollEnemy::PlayRandomClip() {
    AudioSource* source = randomSound.Get();
    // An empty list has no index to draw, so the source is left as it is.
    if (source == nullptr || audioClips.empty()) {
        return;
    }
    source->clip =
        audioClips[static_cast<std::size_t>(Random::Range(0, static_cast<int>(audioClips.size())))];
    source->Play();
}

void VaroScrollEnemy::OnFrame() {
    if (pause) {
        return;
    }
    SceneObject* moving = moveObject.Get();
    const SceneObject* end = EndPoint.Get();
    if (moving != nullptr && end != nullptr) {
        const Vec3 from = moving->GetTransform().Position();
        const Vec3 to = end->GetTransform().Position();
        const Vec3 d = to - from;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // Scaled by frame time, so the speed does not depend on the frame rate. At speed 2 and a
        // frame of 0.5 the step is 1: from a distance of 4 the object covers a quarter of the way,
        // and from 0.8 it lands exactly on the end point without overshooting. The zero test also
        // keeps the division from running on a distance of 0.
        const float step = moveSpeed * Time::Delta();
        moving->GetTransform().SetPosition(
            distance <= step || distance <= 0.0f ? to : from + d * (step / distance));
    }
    if (const AudioSource* source = randomSound.Get(); source != nullptr && !source->IsPlaying()) {
        PlayRandomClip();
    }
}

} // namespace varo
