/*
 * When an object tagged Player enters the trigger, spawns the pick-up effect, activates the linked
 * zone and deactivates the book itself.
 */
#include "progress/VaroBook.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "progress/PickupEffect.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroBook) {
    type.Field("m_CubeExplosion", &VaroBook::m_CubeExplosion).Field("PowerZone", &VaroBook::PowerZone);
}

void VaroBook::Init() {
    m_rigidB.Reset(Object().GetComponent<Body>());
}

void VaroBook::OnTriggerEnter(Collider& other) {
    if (!other.Object().CompareTag("Player")) {
        return;
    }
    SpawnPickupEffect(m_CubeExplosion, Object());
    // A book with no zone set, or whose zone is gone, is still taken.
    if (SceneObject* zone = PowerZone.Get()) {
        zone->SetActive(true);
    }
    Object().SetActive(false);
}

} // namespace varo
