#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "weapons/BulletNotices.h"

namespace varo {

class BoxCollider;

// A trigger box that hurts what enters it, once per entry: the hero (by his own object or his
// hit box) and, when allowed, enemies.
class VaroDamageZone : public Component, public BulletPassThrough {
public:
    float Damage = 1.0f;
    bool DamagesPlayer = true;
    bool DamagesEnnemy = true;
    bool VisibleZone = false; // kept in the data; nothing reads it
    Rgba m_EditorColor = Rgba{1.0f, 0.0f, 0.0f, 1.0f};
    Ref<BoxCollider> m_Collider;

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;
};

} // namespace varo
