#pragma once

#include "hero/FiringRole.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <string>

namespace varo {

class EnemyRole;
class SpriteRenderer;

// Fires bullets from the pool. The hero carries two (fire and grenade, fired by his powers);
// a shooting enemy carries one that fires on its own. A shot is a burst of BulletBurst parts,
// BulletBurstInterval apart, of BulletCount bullets each; shots are BulletCooldown apart.
//
// With FireOnlyIfDetected the weapon watches a box in front of it (in its own axes: depth
// DetectRadius, height DetectHeightMin..DetectHeightMax) and fires when the hero is in it; its
// sprite shows red while he is. With AutoAim it aims at him instead of along its parent's x axis,
// unless he is dematerialised. An enemy's weapon holds its fire while the enemy is knocked back.
class VaroWeapon : public Component, public FiringRole {
public:
    float DetectRadius = 5.0f;
    float DetectHeightMin = -3.0f;
    float DetectHeightMax = 2.0f;
    std::string BulletModel;  // bullet template name
    Ref<SceneObject> Firerer; // the hero or an enemy; written into every bullet
    bool AutoFire = false;
    bool AutoAim = false;
    bool FireOnlyIfDetected = false;
    float BulletCooldown = 5.0f;
    float BulletSpeed = 1000.0f; // force on each bullet
    float BulletSpread = 0.1f;
    int BulletCount = 1;
    int BulletBurst = 1;
    float BulletBurstInterval = 0.1f;
    Ref<SceneObject> MuzzleFlash; // effect group played for every bullet

    bool isHeroWeapon = false; // worked out on the first frame
    Rgba m_startColor = Rgba::White();
    float m_bulletCoodownLeft = 0.0f;
    float m_burstCoodownLeft = 0.0f;
    int m_burstCountLeft = 0;
    bool m_targetDetected = false;
    Vec3 m_detectedTargetPosition{};

    // Starts a shot when the cooldown allows (FiringRole).
    void Fire() override;
    // The cooldown is over, and the weapon is the hero's or its enemy is not knocked back.
    bool CanFire() const;
    // One part of a burst: BulletCount bullets, then the burst bookkeeping.
    void FireBurstPart();

    float AutoAimRadius() const { return DetectRadius; }
    void SetAutoAimRadius(float value) { DetectRadius = value; }
    bool FireOnlyInAimRadius() const { return FireOnlyIfDetected; }
    void SetFireOnlyInAimRadius(bool value) { FireOnlyIfDetected = value; }
    // The hero is in the box this frame (a shooting enemy stops walking while he is).
    bool targetInRange() const { return m_targetDetected; }
    Vec3 targetPosition() const { return m_detectedTargetPosition; }
    // The firing enemy, when the firer is one.
    EnemyRole* Enemy() const;

    void OnEnable() override;
    void OnFirstFrame() override;
    void OnFrame() override;

private:
    // Whether the hero stands in the detection box.
    bool HeroInBox() const;
    bool EnemyKnockedBack() const;
    Vec3 AimDirection() const;

    Ref<Component> m_ifEnnemy; // the firer's enemy component
    Ref<SpriteRenderer> m_sprite;
    bool m_aimAtTarget = false; // a target position was taken this frame
};

} // namespace varo
