/*
 * Copies position and rotation, but not scale, from an object that must still exist during the
 * call.
 */
#include "progress/PickupEffect.h"

#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"

namespace varo {

void SpawnPickupEffect(const std::string& model, const SceneObject& at) {
    if (model.empty()) {
        return;
    }
    InstantiateOptions options;
    options.position = at.GetTransform().Position();
    options.rotation = at.GetTransform().Rotation();
    // When no instance results, the effect is silently skipped.
    if (SceneObject* effect = SceneLoader::Instantiate(model, options)) {
        effect->SetActive(true);
    }
}

} // namespace varo
