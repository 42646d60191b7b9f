#include "weapons/HandleBulletCollision.h"

#include "hero/VaroBareer.h"
#include "hero/VaroHero.h"
#include "hero/VaroTeleportGate.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"
#include "weapons/BulletNotices.h"
#include "weapons/EnemyRole.h"
#include "weapons/VaroBullet.h"

namespace varo {

namespace {

// An enemy on the object or one of its parents (a hit box is a child of its enemy).
EnemyRole* EnemyOn(const SceneObject& object) {
    return object.GetComponentInParent<EnemyRole>();
}

const SceneObject* ObjectOf(EnemyRole* enemy) {
    const auto* component = dynamic_cast<const Component*>(enemy);
    return component != nullptr ? &component->Object() : nullptr;
}

} // namespace

bool HandleBulletCollision(SceneObject& a_thisCollider, Collider& a_otherCollider, bool a_fromEnemy,
                           const SceneObject* a_firerer, float a_damage) {
    SceneObject& other = a_otherCollider.Object();
    if (const auto* bullet = other.GetComponent<VaroBullet>()) {
        return bullet->FromEnemy != a_fromEnemy;
    }
    if (other.GetComponent<BulletPassThrough>() != nullptr) {
        return false;
    }
    if (auto* barrier = other.GetComponentInParent<VaroBareer>()) {
        barrier->Damage(a_damage);
        return true;
    }
    if (other.GetComponent<VaroTeleportGate>() != nullptr) {
        return false;
    }
    EnemyRole* enemy = EnemyOn(other);
    if (enemy == nullptr) {
        enemy = EnemyOn(a_thisCollider);
    }
    if (enemy != nullptr && a_firerer != nullptr && ObjectOf(enemy) == a_firerer) {
        return false;
    }
    // The hero's hit box is a child of him: a hit on it is a hit on him.
    VaroHero* hero = enemy == nullptr ? other.GetComponentInParent<VaroHero>() : nullptr;
    if (a_fromEnemy) {
        if (hero != nullptr) {
            hero->InflicDamage(a_damage);
            return true;
        }
        return enemy == nullptr;
    }
    if (enemy != nullptr) {
        const bool hitFromLeft = a_thisCollider.GetTransform().LocalScale().x < 0.0f;
        Log::Info(hitFromLeft ? "True" : "False");
        enemy->Damage(a_damage, hitFromLeft);
        return true;
    }
    return hero == nullptr;
}

} // namespace varo
