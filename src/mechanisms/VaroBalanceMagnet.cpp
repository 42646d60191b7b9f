/*
 * Remembers the hero collider inside the trigger and answers, from that and the hero's current
 * heavy flag, whether weight rests here.
 */
#include "mechanisms/VaroBalanceMagnet.h"

#include "framework/VaroUtils.h"
#include "hero/VaroHero.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Collider.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroBalanceMagnet) {}

bool VaroBalanceMagnet::HasWeight() const {
    const VaroHero* hero = VaroHero::Single();
    return m_WeightingCollider && hero != nullptr && hero->CurrentHeavy();
}

void VaroBalanceMagnet::OnTriggerEnter(Collider& other) {
    if (!m_WeightingCollider && other.Object().CompareTag(VaroUtils::TagHero)) {
        m_WeightingCollider.Reset(&other);
    }
}

void VaroBalanceMagnet::OnTriggerExit(Collider& other) {
    // Another collider leaving must not clear the sensor while the remembered one is still inside.
    if (m_WeightingCollider == &other) {
        m_WeightingCollider.Reset();
    }
}

} // namespace varo
