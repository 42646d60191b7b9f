/*
 * Sorts whatever enters the trigger into hero or enemy and passes the damage on; the hero is tried
 * first, and a hit on him ends the call.
 */
#include "mechanisms/VaroDamageZone.h"

#include "framework/VaroUtils.h"
#include "hero/VaroHero.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/ShapeColliders.h"
#include "weapons/EnemyRole.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroDamageZone) {
    type.Field("Damage", &VaroDamageZone::Damage)
        .Field("DamagesPlayer", &VaroDamageZone::DamagesPlayer)
        .Field("DamagesEnnemy", &VaroDamageZone::DamagesEnnemy)
        .Field("VisibleZone", &VaroDamageZone::VisibleZone)
        .Field("m_EditorColor", &VaroDamageZone::m_EditorColor);
}

void VaroDamageZone::OnCreate() {
    m_Collider.Reset(Object().GetComponent<BoxCollider>());
}

void VaroDamageZone::OnTriggerEnter(Collider& other) {
    SceneObject& go = other.Object();
    if (DamagesPlayer) {
        // An object on the player hit layer may lack the VaroHero component, so the single hero is
        // used for it; any other object must carry the component itself.
        VaroHero* hero =
            go.Layer() == VaroUtils::GetPlayerHitLayer() ? VaroHero::Single() : go.GetComponent<VaroHero>();
        if (hero != nullptr) {
            Log::Info("hit");
            hero->InflicDamage(Damage);
            return;
        }
    }
    if (DamagesEnnemy) {
        // Objects without an EnemyRole pass through unharmed.
        if (EnemyRole* enemy = go.GetComponent<EnemyRole>()) {
            enemy->Damage(Damage, true);
        }
    }
}

} // namespace varo
