#pragma once

#include "framework/VaroMono.h"
#include "platform/Curve.h"
#include "platform/Math.h"
#include "platform/audio/AudioClip.h"
#include "weapons/BulletNotices.h"

#include <vector>

namespace varo {

class AudioSource;
class Body;
class BoxCollider;
class ParticleSystem;
class VaroHero;

// Stretches a wind zone's particles so they cross its box at the current strength: faster
// particles live shorter, never longer than `maxLifetime`. Emission follows the strength's
// square, so a strong gust shows many fast streaks and a weak breath a few slow ones.
class WindDataParticles {
public:
    static constexpr float maxLifetime = 10.0f;

    // Throws std::invalid_argument without a collider.
    explicit WindDataParticles(BoxCollider* a_coll);

    const std::vector<ParticleSystem*>& Particles() const { return system; }
    // Records each system's start-speed multiplier and emission rate as those at strength 1.
    void SetParticles(std::vector<ParticleSystem*> a_systems);
    void SetCurrent(float factor);

    BoxCollider* coll = nullptr;
    std::vector<ParticleSystem*> system;
    std::vector<float> baseSpeed;
    std::vector<float> baseRate;
};

// A trigger box that pushes the hero, enemies and grenades along its right direction with a
// strength that follows a repeating cycle. Its particles and looping sound follow the strength.
class VaroWind : public VaroMono, public BulletPassThrough {
public:
    Curve m_CycleAmplitudeRatio = Curve::Constant(1.0f);
    float m_CycleDuration = 5.0f;
    float m_Magnitude = 1.0f;
    float m_CurAmplitude = 1.0f;
    Vec2 m_CurWorldForce{};
    std::vector<Ref<Body>> m_AppliedBodies;
    Ref<VaroHero> m_AppliedHero;
    Ref<BoxCollider> m_Collider;
    Ref<SceneObject> m_Fx;
    bool m_Started = false;
    ClipHandle audioClip;
    Ref<AudioSource> _audioSource;
    Curve pitchToAmplitude = Curve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
    Curve volumeToAmplitude = Curve::Linear(0.0f, 1.0f, 1.0f, 1.0f);
    float timeLapse = 0.0f;
    bool pause = false;
    bool wind = false;
    Rgba m_EditorColor = Rgba{0.0f, 1.0f, 0.0f, 1.0f};

    // Zones that have been set up and still exist, each once.
    static const std::vector<VaroWind*>& GetAll() { return All; }
    static void ClearAll() { All.clear(); }
    // False for none or a body not listed.
    bool RemoveAppliedBody(Body* a_colliderBody);
    bool IsApplied(const Body* a_body) const;
    WindDataParticles* Systems() { return systems.get(); }

    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnDestroy() override;

protected:
    void Init() override;
    void Setup() override;
    void Pause() override;
    void UnPause() override;

private:
    static bool Pushed(const SceneObject& a_go);

    static inline std::vector<VaroWind*> All;
    std::unique_ptr<WindDataParticles> systems;
};

} // namespace varo
