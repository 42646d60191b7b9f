#pragma once

#include "framework/VaroMono.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/audio/AudioClip.h"

#include <string>

namespace varo {

class AudioSource;
class Body;
class TrailRenderer;

// A projectile made from a template and reused through VaroBulletPool. Two kinds, fixed by the
// template: a trigger bullet (ReboundFactor 0, trigger collider) stops at the first thing the
// contact rule says stops it; a solid bullet (a grenade: ReboundFactor set, solid collider)
// bounces off surfaces and bursts when its lifetime ends. Either way it ends with Kill(): the
// camera shakes, the impact effect and the explosion are left behind, and it returns to the pool.
//
// A flight runs from Launch() (called by the pool) to End(). Once ended, nothing it still
// touches in the same physics step reaches it: one bullet never hits two targets.
class VaroBullet : public VaroMono {
public:
    Ref<SceneObject> Firerer; // who fired it (set by the weapon)
    float Damage = 1.0f;
    bool FromEnemy = false;
    float MaxLifeTime = 10.0f;
    std::string FxImpact;       // template of a pooled effect (VaroFxObject)
    std::string ExplosionModel; // template left where it ends: pooled if a VaroFxObject, else copied
    float ReboundFactor = 0.0f;
    int shakeCameraParam = 0;
    ClipHandle audioThrow;
    ClipHandle audioImpact;
    ClipHandle audioExplode;
    float boundAudioCoef = 0.0f;

    // Starts a flight: lifetime full, at rest, trail fresh, the throw sound.
    void Launch();
    // Ends a flight: at rest, hidden, back to the pool. Nothing when not in flight.
    void End();
    // Ends the flight with its effects (impact, explosion, shake) and lets go of the winds.
    void Kill();

    bool InFlight() const { return _init; }
    bool Paused() const { return pause; }
    float LifeTimeLeft() const { return mLifeTime; }
    // The template passed its checks (set-up logs the first failure).
    bool Valid() const { return m_valid; }
    Body* RigidBody() const { return m_RigidBody.Get(); }

    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnContactEnter(const Contact& contact) override;

protected:
    void Setup() override;
    void Pause() override;
    void UnPause() override;
    void Reset() override;

private:
    void FindParts();
    bool CheckTemplate();
    void LeaveExplosion(Vec3 at, Quat rotation);

    Ref<AudioSource> _audioSource;
    Ref<Body> m_RigidBody;
    Ref<TrailRenderer> m_trail;
    float m_backupTrailWidth = 1.0f;
    float mLifeTime = 0.0f;
    bool _init = false;
    bool pause = false;
    bool m_setupDone = false;
    bool m_valid = false;
    Vec2 velocityPause{};
};

} // namespace varo
