/*
 * Gives a blast its size, shake and effect on the first frame, then counts down to its removal. In
 * between, whatever enters the circle goes through the contact rule shared with bullets.
 */
#include "weapons/VaroExplosion.h"

#include "camera/ShakeCam.h"
#include "effects/VaroFx.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/ShapeColliders.h"
#include "weapons/HandleBulletCollision.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroExplosion) {
    type.Field("Damage", &VaroExplosion::Damage)
        .Field("Radius", &VaroExplosion::Radius)
        .Field("MaxLifeTime", &VaroExplosion::MaxLifeTime)
        .Field("FromEnemy", &VaroExplosion::FromEnemy)
        .Field("Firerer", &VaroExplosion::Firerer)
        .Field("ExplosionFx", &VaroExplosion::ExplosionFx)
        .Field("shakeCameraParam", &VaroExplosion::shakeCameraParam);
}

void VaroExplosion::OnFirstFrame() {
    const Vec3 at = GetTransform().Position();
    ShakeCam::Shake(shakeCameraParam, at);
    mLifeTime = MaxLifeTime;
    mCircleCollider.Reset(Object().GetComponent<CircleCollider>());
    if (CircleCollider* circle = mCircleCollider.Get()) {
        circle->SetRadius(Radius);
    } else {
        Log::Error("Explosion '" + Object().Name() + "' has no circle collider.");
        SceneObject::Destroy(&Object());
    }
    if (!ExplosionFx.empty()) {
        VaroFx::Play(ExplosionFx, at, GetTransform().Rotation());
    }
}

void VaroExplosion::OnFrame() {
    mLifeTime -= Time::Delta();
    // The timer has to fall below 0: with 0.5 seconds and steps of 0.25, it stands at 0 after the
    // second step and the third removes the blast.
    if (mLifeTime < 0.0f) {
        SceneObject::Destroy(&Object());
    }
}

// The full Damage applies at any distance from the centre, and the rule's answer is ignored
// because nothing stops a blast.
void VaroExplosion::OnTriggerEnter(Collider& other) {
    // The blast goes on whatever it meets.
    HandleBulletCollision(Object(), other, FromEnemy, Firerer.Get(), Damage);
}

} // namespace varo
