/*
 * Handles contact with a pick-up that leaves no record in the save slot.
 */
#include "progress/Collectibles.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Collider.h"
#include "progress/PickupEffect.h"

namespace varo {

VARO_REGISTER_COMPONENT(Collectibles) {
    type.Field("memoryCubeExplosion", &Collectibles::memoryCubeExplosion);
}

void Collectibles::OnTriggerEnter(Collider& other) {
    // Once destroyed, the object ignores further contacts, so the effect is not spawned twice.
    if (!other.Object().CompareTag("Player") || Object().IsDestroyed()) {
        return;
    }
    SpawnPickupEffect(memoryCubeExplosion, Object());
    SceneObject::Destroy(&Object());
    Log::Info("collect");
}

} // namespace varo
