/*
 * Compares addresses with the hero singleton's own object and parts, so another object with the
 * same name or tag does not match. The argument's null test matters: a part the hero never found
 * is null too and would otherwise compare equal.
 */
#include "hero/HeroIdentity.h"

#include "hero/VaroHero.h"
#include "platform/physics/ShapeColliders.h"

namespace varo {

bool IsHero(const SceneObject* a_go) {
    const VaroHero* hero = VaroHero::Single();
    return hero != nullptr && a_go != nullptr && &hero->Object() == a_go;
}

bool IsHeroHitBox(const SceneObject* a_go) {
    const VaroHero* hero = VaroHero::Single();
    return hero != nullptr && a_go != nullptr && hero->Found().hitBox.Get() == a_go;
}

bool IsHeroFootCollider(const Collider* a_collider) {
    const VaroHero* hero = VaroHero::Single();
    return hero != nullptr && a_collider != nullptr && hero->Found().footCollider.Get() == a_collider;
}

} // namespace varo
