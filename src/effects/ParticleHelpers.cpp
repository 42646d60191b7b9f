/*
 * Three independent components that adjust particle systems while the game runs: one pulls live
 * particles to a target, one fades a distortion and then stops its system, and one sets the start
 * colour's alpha from the hero's distance. Each takes what it needs from its system on the first
 * frame and does its work in the frame callbacks, doing nothing while the system is absent.
 */
#include "effects/ParticleHelpers.h"

#include "platform/Engine.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(ParticleAttractor) {
    type.Field("_attractorTransform", &ParticleAttractor::_attractorTransform);
}
VARO_REGISTER_COMPONENT(ParticleDistortion) {
    type.Field("distortAmount", &ParticleDistortion::distortAmount);
}
VARO_REGISTER_COMPONENT(ParticuleTransitionDistance) {
    type.Field("particle", &ParticuleTransitionDistance::particle)
        .Field("transition", &ParticuleTransitionDistance::transition)
        .Field("distanceMin", &ParticuleTransitionDistance::distanceMin)
        .Field("distanceMax", &ParticuleTransitionDistance::distanceMax);
}

void ParticleAttractor::OnFirstFrame() {
    m_system = Object().GetComponent<ParticleSystem>();
}

void ParticleAttractor::OnAfterFrame() {
    ParticleSystem* system = m_system.Get();
    SceneObject* target = _attractorTransform.Get();
    if (system == nullptr || target == nullptr || !system->IsPlaying()) {
        return;
    }
    const int count = system->ReadParticles(_particles);
    const Vec3 to = target->GetTransform().Position();
    const float dt = Time::Delta();
    for (int i = 0; i < count; ++i) {
        Particle& p = _particles[static_cast<std::size_t>(i)];
        if (p.remainingLifetime > 0.0f) {
            // Covers the remaining distance in the remaining life: 10 units with 2 seconds left is
            // 5 per second, or 0.5 in a 0.1 second frame. The guard above avoids dividing by a
            // spent lifetime.
            p.position += (to - p.position) / p.remainingLifetime * dt;
        }
    }
    // The loop changed only the local buffer; the system gets the new positions here.
    system->WriteParticles(_particles, count);
}

void ParticleDistortion::OnFirstFrame() {
    m_system = Object().GetComponent<ParticleSystem>();
    if (ParticleSystem* system = m_system.Get()) {
        system->material.SetShader(k_Shader);
    }
    // The starting amount is kept apart from the fading one, as it sets the fade rate and refills
    // m_amount. Later changes to distortAmount have no effect.
    m_initial = distortAmount;
    m_amount = distortAmount;
}

void ParticleDistortion::OnFrame() {
    ParticleSystem* system = m_system.Get();
    if (system == nullptr) {
        return;
    }
    if (!system->IsPlaying()) {
        // Refilling while stopped lets the next play fade from full strength again.
        m_amount = m_initial;
        return;
    }
    if (m_amount > 0.0f) {
        // The lower bound keeps a zero lifetime from dividing by zero. An amount of 10 over a life
        // of 2 falls by 5 per second.
        const float life = std::max(system->startLifetime, 1e-4f);
        m_amount -= m_initial / life * Time::Delta();
        system->material.SetFloat("_BumpAmt", m_amount);
    } else {
        m_amount = 0.0f;
        system->material.SetFloat("_BumpAmt", 0.0f);
        system->Stop();
    }
}

void ParticuleTransitionDistance::OnFirstFrame() {
    if (ParticleSystem* system = particle.Get()) {
        // The particle reference must be set by now, or the fade uses a default colour instead of
        // the system's own.
        m_startColour = system->startColor;
    }
}

void ParticuleTransitionDistance::OnFrame() {
    ParticleSystem* system = particle.Get();
    const SceneObject* hero = Engine::Current().Scenes().FindWithTag("Player");
    if (system == nullptr || hero == nullptr) {
        return;
    }
    const float d = (Object().GetTransform().Position() - hero->GetTransform().Position()).Length();
    const float span = distanceMax - distanceMin;
    // equal bounds: a step at the distance rather than a division by zero
    const float t =
        span != 0.0f ? std::clamp((d - distanceMin) / span, 0.0f, 1.0f) : (d >= distanceMax ? 1.0f : 0.0f);
    // The curve's value replaces the alpha outright; red, green and blue stay as recorded.
    system->startColor = {m_startColour.r, m_startColour.g, m_startColour.b, transition.Evaluate(t)};
}

} // namespace varo
