/*
 * Registers cameraNumber as a scene-data field; enabling the component requests its own
 * destruction.
 */
#include "flow/WhichWorldManager.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(WhichWorldManager) {
    type.Field("cameraNumber", &WhichWorldManager::cameraNumber);
}

void WhichWorldManager::OnEnable() {
    SceneObject::Destroy(this);
}

} // namespace varo
