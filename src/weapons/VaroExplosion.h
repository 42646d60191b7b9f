#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>

namespace varo {

class CircleCollider;

// A short-lived blast (a grenade leaves one): a trigger circle of `Radius` that hurts what
// enters it by the projectiles' contact rule, for MaxLifeTime seconds, then removes itself. It
// shakes the camera and spawns its effect on its first frame.
class VaroExplosion : public Component {
public:
    float Damage = 1.0f;
    float Radius = 10.0f;
    float MaxLifeTime = 0.5f;
    bool FromEnemy = false;
    Ref<SceneObject> Firerer;
    std::string ExplosionFx; // effect template spawned at the start
    int shakeCameraParam = 0;

    float LifeTimeLeft() const { return mLifeTime; }

    void OnFirstFrame() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;

private:
    float mLifeTime = 0.0f;
    Ref<CircleCollider> mCircleCollider;
};

} // namespace varo
