#pragma once

#include "platform/Component.h"

namespace varo {

// An enemy's harmful part: on a trigger collider of the enemy (usually a child covering its
// body), it hurts the hero who touches it. The hero's own rules decide what the hit does (none
// while dematerialised or invincible); touching on after such a hit hurts him once the rule no
// longer holds.
class EnemyTouchDamage : public Component {
public:
    float Damage = 1.0f;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;

private:
    void Hurt(Collider& other, bool entering);
};

} // namespace varo
