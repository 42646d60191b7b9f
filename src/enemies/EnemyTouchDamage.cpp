#include "enemies/EnemyTouchDamage.h"

#include "hero/HeroIdentity.h"
#include "hero/VaroHero.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace varo {

VARO_REGISTER_COMPONENT(EnemyTouchDamage) {
    type.Field("Damage", &EnemyTouchDamage::Damage);
}

void EnemyTouchDamage::OnTriggerEnter(Collider& other) {
    Hurt(other, true);
}

void EnemyTouchDamage::OnTriggerStay(Collider& other) {
    Hurt(other, false);
}

void EnemyTouchDamage::Hurt(Collider& other, bool entering) {
    const SceneObject* object = &other.Object();
    if (!IsHeroHitBox(object)) {
        return;
    }
    VaroHero* hero = VaroHero::Single();
    if (hero == nullptr || hero->Dying()) {
        return;
    }
    // While the hero's rules turn the hit away, once per touch is enough to say so.
    if (!entering && (hero->IsInvincible || hero->CurrentDemat())) {
        return;
    }
    hero->InflicDamage(Damage);
}

} // namespace varo
