/*
 * Computes a wind zone's strength from a repeating curve and turns it into a force, particle
 * settings and sound. OnFrame sets the amplitude and world force, and OnPhysicsStep applies that
 * force to the hero and bodies that the trigger callbacks have listed. Setup, Pause and UnPause
 * keep the cycle's place in timeLapse, an offset added to the clock. Zones list themselves in a
 * static registry of raw pointers and listen for ended bullets, so OnDestroy must undo both.
 */
#include "mechanisms/VaroWind.h"

#include "effects/VaroFx.h"
#include "framework/VaroUtils.h"
#include "hero/VaroHero.h"
#include "platform/Log.h"
#include "platform/MathUtils.h"
#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Body.h"
#include "platform/physics/ShapeColliders.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace varo {

namespace {
// Each run and each test starts with no zones listed.
const bool kWindRegistryReset = StaticState::OnReset([] { VaroWind::ClearAll(); });
} // namespace

VARO_REGISTER_COMPONENT(VaroWind) {
    type.Field("m_CycleAmplitudeRatio", &VaroWind::m_CycleAmplitudeRatio)
        .Field("m_CycleDuration", &VaroWind::m_CycleDuration)
        .Field("m_Magnitude", &VaroWind::m_Magnitude)
        .Field("audioClip", &VaroWind::audioClip)
        .Field("pitchToAmplitude", &VaroWind::pitchToAmplitude)
        .Field("volumeToAmplitude", &VaroWind::volumeToAmplitude)
        .Field("m_EditorColor", &VaroWind::m_EditorColor);
}

// ---- WindDataParticles

WindDataParticles::WindDataParticles(BoxCollider* a_coll) : coll(a_coll) {
    if (coll == nullptr) {
        throw std::invalid_argument("Collider must be non null !");
    }
}

// The base vectors run parallel to the systems by index. Call this before SetCurrent has scaled
// the systems, or the scaled values would be taken as the base.
void WindDataParticles::SetParticles(std::vector<ParticleSystem*> a_systems) {
    system = std::move(a_systems);
    baseSpeed.clear();
    baseRate.clear();
    for (const ParticleSystem* s : system) {
        baseSpeed.push_back(s->startSpeedMultiplier);
        baseRate.push_back(s->emissionRate);
    }
}

// Scales from the recorded base, so repeated calls don't compound. With width 20, base speed 5 and
// base rate 10, factor 1 gives lifetime 4 and about 40 particles alive; factor 0.5 gives speed
// 2.5, lifetime 8, rate 2.5 and about 20 alive. At factor 0.25 the lifetime would be 16 and is cut
// to 10.
void WindDataParticles::SetCurrent(float factor) {
    const float width = coll->size.x * coll->GetTransform().LocalScale().x;
    for (std::size_t i = 0; i < system.size(); ++i) {
        ParticleSystem& s = *system[i];
        s.startSpeedMultiplier = baseSpeed[i] * factor;
        // A still particle would live forever: the cap bounds it.
        const float life = s.startSpeedMultiplier > 0.0f ? width / s.startSpeedMultiplier : maxLifetime;
        s.startLifetimeMultiplier = std::clamp(life, 0.0f, maxLifetime);
        // Lifetime falls as 1/factor: a rate in factor^2 leaves a number alive in proportion.
        s.emissionRate = baseRate[i] * factor * factor;
    }
}

// ---- VaroWind

namespace {

double CycleMod(double time, float duration) {
    return std::fmod(time, static_cast<double>(duration));
}

} // namespace

void VaroWind::Init() {
    SceneObject& go = Object();
    if (go.Layer() != VaroUtils::GetWindLayer()) {
        go.SetLayer(VaroUtils::GetWindLayer());
        Log::Warning("Warning: " + go.Name() + " layer isn't wind");
    }
    m_Collider.Reset(go.GetComponent<BoxCollider>());
    m_Fx.Reset(go.FindChild("FX__Wind"));
    // Particle scaling needs both the box, for its width, and the effect object. Without them the
    // zone can still push.
    if (m_Collider && m_Fx) {
        systems = std::make_unique<WindDataParticles>(m_Collider.Get());
        systems->SetParticles(go.GetComponentsInChildren<ParticleSystem>(true));
    }
    AudioSource* source = go.GetComponent<AudioSource>();
    if (source == nullptr) {
        source = &go.AddComponent<AudioSource>();
        source->volume = 1.0f;
    }
    source->clip = audioClip;
    source->pitch = 1.0f;
    source->loop = true;
    if (audioClip) {
        source->Play();
    }
    // The source loops from here on; OnFrame shapes what is heard through pitch and volume instead
    // of stopping it.
    _audioSource.Reset(source);
    // Bullets that end withdraw their body from every zone.
    BulletNotices::BodyEnded().Subscribe(*this, [this](Body* body) { RemoveAppliedBody(body); });
}

void VaroWind::Setup() {
    m_Started = true;
    // Registered once: a retry sets the zone up again but must not list it twice.
    if (std::find(All.begin(), All.end(), this) == All.end()) {
        All.push_back(this);
    }
    // Chosen so that clock plus lapse is a whole number of cycles and the phase starts at 0: at
    // time 12 with a duration of 5 the lapse is 5 - 2 = 3, and 15 mod 5 is 0.
    timeLapse = m_CycleDuration > 0.01f
                    ? m_CycleDuration - static_cast<float>(CycleMod(Time::Get().time, m_CycleDuration))
                    : 0.0f;
    m_CurAmplitude = 1.0f;
    m_CurWorldForce = {};
    // Whatever was listed is dropped, and OnTriggerEnter is what lists it again. The force is zero
    // until the next OnFrame computes one.
    m_AppliedBodies.clear();
    m_AppliedHero.Reset(nullptr);
}

void VaroWind::OnDestroy() {
    std::erase(All, this);
    BulletNotices::BodyEnded().Unsubscribe(*this);
    VaroMono::OnDestroy();
}

// Stores the reached phase in timeLapse, and UnPause turns it back into an offset. With duration 5
// and lapse 3, a pause at time 13 stores 16 mod 5 = 1; a resume at time 24 gives 1 - 4 = -3, and
// 24 - 3 = 21 is again phase 1. The two calls must alternate, because in between timeLapse has
// another meaning.
void VaroWind::Pause() {
    pause = true;
    if (m_CycleDuration > 0.01f) {
        timeLapse = static_cast<float>(CycleMod(Time::Get().time + timeLapse, m_CycleDuration));
    }
}

void VaroWind::UnPause() {
    pause = false;
    if (m_CycleDuration > 0.01f) {
        timeLapse -= static_cast<float>(CycleMod(Time::Get().time, m_CycleDuration));
    }
}

void VaroWind::OnFrame() {
    if (pause) {
        return;
    }
    float phase = 0.0f;
    if (m_CycleDuration > 0.01f) {
        // fmod keeps the sign of a negative lapse: bring it back into the cycle.
        double at = CycleMod(Time::Get().time + timeLapse, m_CycleDuration);
        if (at < 0.0) {
            at += m_CycleDuration;
        }
        phase = static_cast<float>(at) / m_CycleDuration;
    }
    m_CurAmplitude = std::clamp(m_CycleAmplitudeRatio.Evaluate(phase), 0.0f, 1.0f);
    const Vec3 right = GetTransform().Right();
    m_CurWorldForce = Vec2{right.x, right.y} * (m_Magnitude * m_CurAmplitude);
    // The force is already set at this point, so a zone without an effect object pushes but leaves
    // its sound and particles alone.
    if (!m_Fx) {
        return;
    }
    // The wind flag limits the effect calls to the moments when the strength leaves or reaches
    // zero; otherwise the group would be started anew on each frame.
    if (m_CurAmplitude > 0.0f && !wind) {
        wind = true;
        VaroFx::PlayFxGroupWithoutHero(m_Fx.Get());
    } else if (m_CurAmplitude <= 0.0f && wind) {
        wind = false;
        VaroFx::StopClearFxGroup(m_Fx.Get());
        for (ParticleSystem* s : VaroFx::GroupSystems(m_Fx.Get())) {
            s->Clear();
        }
    }
    AudioSource* source = _audioSource.Get();
    const float ratio = m_CurAmplitude > 0.0f && wind ? m_CurAmplitude : 0.0f;
    if (source != nullptr) {
        source->pitch = pitchToAmplitude.Evaluate(ratio);
        source->volume = volumeToAmplitude.Evaluate(ratio);
    }
    if (ratio > 0.0f && systems) {
        systems->SetCurrent(ratio);
    }
}

void VaroWind::OnPhysicsStep() {
    if (pause || m_CurAmplitude <= 0.0f) {
        return;
    }
    if (VaroHero* hero = m_AppliedHero.Get()) {
        hero->ApplyWind(m_CurWorldForce);
    }
    // Drops references that have become empty before the loop below dereferences them.
    std::erase_if(m_AppliedBodies, [](const Ref<Body>& b) { return !b; });
    for (const Ref<Body>& body : m_AppliedBodies) {
        body->AddForce(m_CurWorldForce);
    }
}

bool VaroWind::Pushed(const SceneObject& a_go) {
    return a_go.CompareTag("VaroEnemy") || a_go.CompareTag("VaroGrenadeBullet");
}

void VaroWind::OnTriggerEnter(Collider& other) {
    SceneObject& go = other.Object();
    if (go.CompareTag("Player")) {
        VaroHero* hero = VaroHero::Single();
        // The tag alone is not enough: the object must be the hero's own, so another object tagged
        // "Player" is not taken for it.
        if (!m_AppliedHero && hero != nullptr && &hero->Object() == &go) {
            m_AppliedHero.Reset(hero);
        }
    } else if (Pushed(go)) {
        Body* body = go.GetComponent<Body>();
        // A body listed twice would get the force twice per physics step, for example when two of
        // its colliders enter.
        if (body != nullptr && !IsApplied(body)) {
            m_AppliedBodies.emplace_back(body);
        }
    }
}

void VaroWind::OnTriggerExit(Collider& other) {
    SceneObject& go = other.Object();
    if (go.CompareTag("Player")) {
        m_AppliedHero.Reset(nullptr);
    } else if (Pushed(go)) {
        RemoveAppliedBody(go.GetComponent<Body>());
    }
}

bool VaroWind::IsApplied(const Body* a_body) const {
    return std::any_of(m_AppliedBodies.begin(), m_AppliedBodies.end(),
                       [a_body](const Ref<Body>& b) { return b.Get() == a_body; });
}

// Returns whether the body was listed, so both the trigger exit and the bullet notice may ask for
// its removal in either order.
bool VaroWind::RemoveAppliedBody(Body* a_colliderBody) {
    if (a_colliderBody == nullptr) {
        return false;
    }
    const auto before = m_AppliedBodies.size();
    std::erase_if(m_AppliedBodies,
                  [a_colliderBody](const Ref<Body>& b) { return b.Get() == a_colliderBody; });
    return m_AppliedBodies.size() != before;
}

} // namespace varo
