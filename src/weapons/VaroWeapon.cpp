/*
 * Times and aims shots, taking its bullets from the shared pool. OnFrame() looks for the hero,
 * sends burst parts that fall due, runs the cooldown down and then may call Fire(), which can also
 * be called from outside. Fire() sends the first part of a burst at once and leaves the others to
 * later frames. OnFirstFrame() settles whether the firer is the hero or an enemy, which decides if
 * aiming and knock-back apply.
 */
#include "weapons/VaroWeapon.h"

#include "effects/VaroFx.h"
#include "framework/VaroUtils.h"
#include "hero/VaroHero.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Body.h"
#include "platform/render/SpriteRenderer.h"
#include "weapons/EnemyRole.h"
#include "weapons/VaroBullet.h"
#include "weapons/VaroBulletPool.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroWeapon) {
    type.Field("DetectRadius", &VaroWeapon::DetectRadius)
        .Field("DetectHeightMin", &VaroWeapon::DetectHeightMin)
        .Field("DetectHeightMax", &VaroWeapon::DetectHeightMax)
        .Field("BulletModel", &VaroWeapon::BulletModel)
        .Field("Firerer", &VaroWeapon::Firerer)
        .Field("AutoFire", &VaroWeapon::AutoFire)
        .Field("AutoAim", &VaroWeapon::AutoAim)
        .Field("FireOnlyIfDetected", &VaroWeapon::FireOnlyIfDetected)
        .Field("BulletCooldown", &VaroWeapon::BulletCooldown)
        .Field("BulletSpeed", &VaroWeapon::BulletSpeed)
        .Field("BulletSpread", &VaroWeapon::BulletSpread)
        .Field("BulletCount", &VaroWeapon::BulletCount)
        .Field("BulletBurst", &VaroWeapon::BulletBurst)
        .Field("BulletBurstInterval", &VaroWeapon::BulletBurstInterval)
        .Field("MuzzleFlash", &VaroWeapon::MuzzleFlash)
        .Operation("Fire", &VaroWeapon::Fire);
}

// The reference is held as a Component and cast back to the enemy role here; an empty one gives
// null.
EnemyRole* VaroWeapon::Enemy() const {
    return dynamic_cast<EnemyRole*>(m_ifEnnemy.Get());
}

bool VaroWeapon::EnemyKnockedBack() const {
    // A firer that is no enemy (a turret, a prop) is never knocked back.
    const EnemyRole* enemy = Enemy();
    return !isHeroWeapon && enemy != nullptr && enemy->IsInKnockBack();
}

bool VaroWeapon::CanFire() const {
    // At zero too: a weapon without a cooldown fires every time it is asked.
    return m_bulletCoodownLeft <= 0.0f && !EnemyKnockedBack();
}

void VaroWeapon::Fire() {
    if (!CanFire()) {
        return;
    }
    // With a BulletBurst of 3, one part leaves now and two follow from OnFrame(). The cooldown
    // starts with the first part, so one shorter than the burst lets a new Fire() restart the
    // count.
    m_burstCountLeft = BulletBurst;
    FireBurstPart();
    m_bulletCoodownLeft = BulletCooldown;
}

// Enabling the weapon again starts a full cooldown, so it does not fire the moment it comes back.
void VaroWeapon::OnEnable() {
    m_bulletCoodownLeft = BulletCooldown;
    m_burstCoodownLeft = BulletBurstInterval;
}

void VaroWeapon::OnFirstFrame() {
    m_bulletCoodownLeft = BulletCooldown;
    m_sprite.Reset(Object().GetComponent<SpriteRenderer>());
    if (const SpriteRenderer* sprite = m_sprite.Get()) {
        m_startColor = sprite->color;
    }
    // The muzzle flash plays at the muzzle: one placed elsewhere moves under the weapon.
    if (SceneObject* flash = MuzzleFlash.Get(); flash != nullptr && flash->Parent() != &Object()) {
        flash->SetParent(&Object(), false);
        flash->GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    }
    if (const VaroHero* hero = VaroHero::Single()) {
        // Decided once, on the first frame: a Firerer assigned later reaches the bullets but does
        // not change this flag or the enemy found below.
        isHeroWeapon = Firerer.Get() == &hero->Object();
    }
    if (!isHeroWeapon) {
        SceneObject* firer = Firerer.Get();
        EnemyRole* enemy = firer != nullptr ? firer->GetComponent<EnemyRole>() : nullptr;
        m_ifEnnemy.Reset(dynamic_cast<Component*>(enemy));
    }
}

bool VaroWeapon::HeroInBox() const {
    const VaroHero* hero = VaroHero::Single();
    if (hero == nullptr) {
        return false;
    }
    // Tested in the weapon's own space, so the box turns and mirrors with it: at an x scale of -1,
    // a hero 3 units to the left has a local x of 3 and counts as in front.
    const Vec3 local = GetTransform().InverseTransformPoint(hero->GetTransform().Position());
    return local.x > 0.0f && local.x < DetectRadius && local.y > DetectHeightMin && local.y < DetectHeightMax;
}

void VaroWeapon::OnFrame() {
    m_targetDetected = false;
    m_aimAtTarget = false;
    m_detectedTargetPosition = {};
    // Without FireOnlyIfDetected no target is ever detected, so AutoAim has no effect and the
    // sprite keeps its start colour.
    if (FireOnlyIfDetected) {
        m_targetDetected = HeroInBox();
    }
    const VaroHero* hero = VaroHero::Single();
    if (AutoAim && hero != nullptr && !isHeroWeapon && !hero->CurrentDemat() && m_targetDetected) {
        m_detectedTargetPosition = hero->GetTransform().Position();
        m_aimAtTarget = true;
    }

    const float dt = Time::Delta();
    if (m_burstCountLeft > 0) {
        m_burstCoodownLeft -= dt;
        // A part falls due (an interval of 0 sends one each frame); a knock-back then drops the
        // rest of the burst.
        if (m_burstCoodownLeft <= 0.0f) {
            if (EnemyKnockedBack()) {
                m_burstCountLeft = 0;
            } else {
                FireBurstPart();
            }
        }
    }
    if (m_bulletCoodownLeft > 0.0f) {
        m_bulletCoodownLeft -= dt;
    }
    // AutoFire needs no target, even when FireOnlyIfDetected is set; Fire() still refuses while
    // the enemy is knocked back.
    if (m_bulletCoodownLeft <= 0.0f &&
        (AutoFire || (m_targetDetected && FireOnlyIfDetected && !EnemyKnockedBack()))) {
        Fire();
    }

    if (SpriteRenderer* sprite = m_sprite.Get()) {
        sprite->color = m_targetDetected ? Rgba(1.0f, 0.0f, 0.0f, 1.0f) : m_startColor;
    }
}

// Gives a unit vector, so BulletSpeed alone sets the strength of the shot: towards the hero when
// aiming, otherwise along the parent's x axis.
Vec3 VaroWeapon::AimDirection() const {
    Vec3 direction;
    if (m_aimAtTarget) {
        direction = m_detectedTargetPosition - GetTransform().Position();
    } else if (const Transform* parent = GetTransform().Parent()) {
        direction = parent->TransformVector({1.0f, 0.0f, 0.0f});
    } else {
        // Without a parent the weapon's own axis stands in for it.
        direction = GetTransform().TransformVector({1.0f, 0.0f, 0.0f});
    }
    return direction.Normalized();
}

void VaroWeapon::FireBurstPart() {
    if (!BulletModel.empty()) {
        const bool facingRight = VaroUtils::IsFacingRight(&GetTransform());
        for (int i = 0; i < BulletCount; ++i) {
            SceneObject* bulletObject = VaroBulletPool::single()->GetBullet(BulletModel);
            if (bulletObject == nullptr) {
                break;
            }
            Transform& t = bulletObject->GetTransform();
            t.SetPosition(GetTransform().Position());
            Vec3 scale = t.LocalScale();
            scale.x *= facingRight ? 1.0f : -1.0f;
            t.SetLocalScale(scale);
            // Not checked for null, because GetBullet() returns only objects that carry a
            // VaroBullet.
            VaroBullet* bullet = bulletObject->GetComponent<VaroBullet>();
            // The contact rule uses this to let a shot pass the enemy that fired it, and a reused
            // bullet still carries its last firer.
            bullet->Firerer = Firerer;

            const Vec3 direction = AimDirection();
            VaroFx::PlayFxGroup(MuzzleFlash.Get(), facingRight);
            Vec2 force{direction.x * BulletSpeed, direction.y * BulletSpeed};
            if (BulletSpread != 0.0f) {
                const float r = Random::Range(-1.0f, 1.0f);
                // Adds a random sideways part at right angles to the shot: a force of (10, 0) with
                // a spread of 0.1 ranges from (10, 1) to (10, -1).
                force = {force.x + force.y * r * BulletSpread, force.y - force.x * r * BulletSpread};
            }
            if (Body* body = bullet->RigidBody()) {
                body->AddForce(force);
            }
        }
    }
    // Counted even when no bullet could be made, so a burst with an empty or failing template
    // still runs out.
    m_burstCountLeft -= 1;
    m_burstCoodownLeft = BulletBurstInterval;
}

} // namespace varo
