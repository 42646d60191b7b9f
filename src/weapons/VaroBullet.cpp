/*
 * Runs a pooled projectile through flights that Launch() opens and End() closes, with one
 * in-flight flag guarding the steps between. Time running out in OnFrame(), or a stopping hit in
 * OnTriggerEnter(), leads to Kill(), which leaves the effects and then calls End(). End()
 * deactivates the object and queues it in the pool, while a level reset goes straight to End().
 * Pausing freezes both the velocity and the lifetime.
 */
#include "weapons/VaroBullet.h"

#include "camera/ShakeCam.h"
#include "effects/VaroFxPool.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/render/TrailRenderer.h"
#include "weapons/BulletNotices.h"
#include "weapons/HandleBulletCollision.h"
#include "weapons/VaroBulletPool.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(VaroBullet) {
    type.Base<VaroMono>()
        .Field("Firerer", &VaroBullet::Firerer)
        .Field("Damage", &VaroBullet::Damage)
        .Field("FromEnemy", &VaroBullet::FromEnemy)
        .Field("MaxLifeTime", &VaroBullet::MaxLifeTime)
        .Field("FxImpact", &VaroBullet::FxImpact)
        .Field("ExplosionModel", &VaroBullet::ExplosionModel)
        .Field("ReboundFactor", &VaroBullet::ReboundFactor)
        .Field("shakeCameraParam", &VaroBullet::shakeCameraParam)
        .Field("audioThrow", &VaroBullet::audioThrow)
        .Field("audioImpact", &VaroBullet::audioImpact)
        .Field("audioExplode", &VaroBullet::audioExplode)
        .Field("boundAudioCoef", &VaroBullet::boundAudioCoef)
        .Operation("Kill", &VaroBullet::Kill)
        .Operation("End", &VaroBullet::End);
}

void VaroBullet::Setup() {
    // Set-up runs once, at creation: a level reset ends the flight instead (Reset).
    _init = false;
    FindParts();
    m_valid = CheckTemplate();
    if (m_valid) {
        _audioSource.Reset(Object().GetComponentInChildren<AudioSource>(true));
    }
}

void VaroBullet::FindParts() {
    m_trail.Reset(Object().GetComponentInChildren<TrailRenderer>(true));
    if (const TrailRenderer* trail = m_trail.Get()) {
        // Kept so that each Launch() can put back the template's width, whatever was done to the
        // trail during the last flight.
        m_backupTrailWidth = trail->widthMultiplier;
    }
    m_RigidBody.Reset(Object().GetComponent<Body>());
}

bool VaroBullet::CheckTemplate() {
    const std::string& name = Object().Name();
    if (MaxLifeTime <= 0.0f) {
        Log::Error("Bullet MaxLifeTime needs > 0");
        return false;
    }
    if (m_RigidBody.Get() == nullptr) {
        Log::Error("Bullet " + name + " needs a Body");
        return false;
    }
    const Collider* collider = Object().GetComponent<Collider>();
    if (collider == nullptr) {
        Log::Error("Bullet " + name + " needs a Collider");
        return false;
    }
    // OnTriggerEnter() ignores a bullet that has a rebound, so a trigger one would fly through
    // everything until its lifetime ended.
    if (collider->isTrigger && ReboundFactor != 0.0f) {
        Log::Error("Bullet needs ReboundFactor to 0 if 'isTrigger' is set on collider");
        return false;
    }
    // The bounce comes from this factor: with 0, OnContactEnter() would add nothing to the
    // velocity.
    if (!collider->isTrigger && ReboundFactor == 0.0f) {
        Log::Error("Bullet needs ReboundFactor != 0 if 'isTrigger' is not set on collider");
        return false;
    }
    return true;
}

void VaroBullet::Launch() {
    _init = true;
    pause = false;
    // Forgets the velocity stored by a pause in an earlier flight, so that UnPause() cannot give
    // it to this one.
    velocityPause = {};
    if (TrailRenderer* trail = m_trail.Get()) {
        trail->widthMultiplier = m_backupTrailWidth;
    }
    mLifeTime = MaxLifeTime;
    if (Body* body = m_RigidBody.Get()) {
        // The weapon adds its force after the launch, so a reused bullet has to start from rest to
        // get the same speed as a new one.
        body->SetVelocity({0.0f, 0.0f});
    }
    if (AudioSource* source = _audioSource.Get(); source != nullptr && !audioThrow.Empty()) {
        source->PlayOneShot(audioThrow, 1.0f);
    }
}

void VaroBullet::End() {
    if (!_init) {
        return;
    }
    // Cleared before the other steps, so a nested End() or Kill() returns at once.
    _init = false;
    if (TrailRenderer* trail = m_trail.Get()) {
        trail->Clear();
    }
    if (Body* body = m_RigidBody.Get()) {
        body->SetVelocity({0.0f, 0.0f});
    }
    // Deactivating ends its contacts at once: no later event of this physics step reaches it.
    Object().SetActive(false);
    if (VaroBulletPool* pool = VaroBulletPool::single()) {
        pool->AddBullet(this);
    }
}

void VaroBullet::Kill() {
    if (!_init) {
        return; // already ended: nothing explodes twice
    }
    // Place and rotation are taken once, so the shake, the effect and the explosion share the same
    // spot.
    const Vec3 at = GetTransform().Position();
    const Quat rotation = GetTransform().Rotation();
    ShakeCam::Shake(shakeCameraParam, at);
    if (!FxImpact.empty()) {
        if (VaroFxObject* fx = VaroFxPool::single()->GetBullet(FxImpact)) {
            fx->GetTransform().SetPosition(at);
            fx->Launch(true);
            if (!audioExplode.Empty()) {
                // The sound comes from the effect's own source because End() deactivates the
                // bullet in this same call.
                if (AudioSource* source = fx->Object().GetComponentInChildren<AudioSource>(true)) {
                    source->PlayOneShot(audioExplode, 1.0f);
                } else {
                    Log::Error("Fx havn't an audio source set to play the sound of the explosion");
                }
            } else {
                Log::Error("audioImpact not define on " + Object().Name());
            }
        }
    }
    LeaveExplosion(at, rotation);
    // Published before End(), while the bullet is still active. A flight cut short by Reset()
    // sends no such notice.
    if (Body* body = m_RigidBody.Get()) {
        BulletNotices::BodyEnded().Publish(body);
    }
    End();
}

void VaroBullet::LeaveExplosion(Vec3 at, Quat rotation) {
    if (ExplosionModel.empty()) {
        return;
    }
    VaroBulletPool* pool = VaroBulletPool::single();
    // A pooled effect takes only the position, while a copied explosion also takes the bullet's
    // rotation. Without a pool the template is copied.
    if (pool != nullptr && pool->ExplosionIsPooledFx(ExplosionModel)) {
        if (VaroFxObject* fx = VaroFxPool::single()->GetBullet(ExplosionModel)) {
            fx->GetTransform().SetPosition(at);
            fx->Launch(true);
        }
        return;
    }
    InstantiateOptions options;
    options.position = at;
    options.rotation = rotation;
    if (SceneObject* copy = SceneLoader::Instantiate(ExplosionModel, options)) {
        copy->SetActive(true);
    }
}

void VaroBullet::OnFrame() {
    if (pause || !_init) {
        return;
    }
    // Only unpaused flight time counts: a bullet with 10 seconds that is paused after 4 still has
    // 6 left when it resumes.
    mLifeTime -= Time::Delta();
    if (mLifeTime <= 0.0f) {
        const Vec3 at = GetTransform().Position();
        Kill();
        ShakeCam::Shake(0, at);
    }
}

void VaroBullet::OnContactEnter(const Contact& contact) {
    if (!_init) {
        return;
    }
    if (AudioSource* source = _audioSource.Get(); source != nullptr && !audioImpact.Empty()) {
        // Harder hits sound louder: with a coefficient of 0.05, a relative speed of 10 plays at
        // 0.5, and 20 or more at full volume. The default coefficient of 0 makes the impact
        // silent.
        const float volume = std::clamp(contact.relativeVelocity.Length() * boundAudioCoef, 0.0f, 1.0f);
        source->PlayOneShot(audioImpact, volume);
    }
    if (Body* body = m_RigidBody.Get()) {
        // The push along the surface normal is added to the current velocity: (4, -1) on a floor
        // with normal (0, 1) and a factor of 3 becomes (4, 2).
        body->SetVelocity(body->Velocity() + contact.normal * ReboundFactor);
    }
}

void VaroBullet::OnTriggerEnter(Collider& other) {
    // Solid bullets end only by their lifetime; an ended bullet takes no more hits.
    if (ReboundFactor != 0.0f || !_init) {
        return;
    }
    // The contact rule deals the damage itself; its answer only decides whether the flight ends
    // here.
    if (HandleBulletCollision(Object(), other, FromEnemy, Firerer.Get(), Damage)) {
        Kill();
    }
}

void VaroBullet::Pause() {
    pause = true;
    if (Body* body = m_RigidBody.Get()) {
        // Saved before the body is stopped, since UnPause() restores the flight from this value.
        velocityPause = body->Velocity();
        body->SetVelocity({0.0f, 0.0f});
    }
}

void VaroBullet::UnPause() {
    pause = false;
    if (Body* body = m_RigidBody.Get()) {
        body->SetVelocity(velocityPause);
    }
}

// A level reset ends the flight without explosion, shake or notice; End() does nothing to a bullet
// that is already idle.
void VaroBullet::Reset() {
    End();
}

} // namespace varo
