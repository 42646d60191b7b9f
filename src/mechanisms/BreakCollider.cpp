/*
 * Switches `other` off and plays the effect when a collider tagged Player enters; Setup switches
 * it on again.
 */
#include "mechanisms/BreakCollider.h"

#include "effects/VaroFx.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace varo {

VARO_REGISTER_COMPONENT(BreakCollider) {
    type.Field("other", &BreakCollider::other).Field("FxExplosion", &BreakCollider::FxExplosion);
}

void BreakCollider::Setup() {
    if (SceneObject* o = other.Get()) {
        o->SetActive(true);
    }
}

void BreakCollider::OnTriggerEnter(Collider& a_other) {
    if (!a_other.Object().CompareTag("Player")) {
        return;
    }
    // An object that is already off is skipped, so entering again before the next Setup does not
    // replay the effect.
    if (SceneObject* o = other.Get(); o != nullptr && o->ActiveSelf()) {
        o->SetActive(false);
        if (SceneObject* fx = FxExplosion.Get()) {
            VaroFx::PlayFxGroupWithoutHero(fx);
        }
    }
}

} // namespace varo
