/*
 * Builds a zone from a template and takes zones out of the scene again. Create hands back the zone
 * component of the new object, while Destroy and DestroyAll remove the whole object that carries
 * it.
 */
#include "boards/PaintedZones.h"

#include "hero/VaroPowerZone.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"

#include <vector>

namespace varo {

VaroPowerZone* PaintedZones::Create(const std::string& a_model, Vec3 a_pos, Quat a_rotation,
                                    SceneObject* a_folder) {
    InstantiateOptions options;
    options.parent = a_folder;
    options.position = a_pos;
    options.rotation = a_rotation;
    SceneObject* created = SceneLoader::Instantiate(a_model, options);
    VaroPowerZone* zone = created != nullptr ? created->GetComponentInChildren<VaroPowerZone>() : nullptr;
    if (zone == nullptr && created != nullptr) {
        // Without a zone component the caller gets only null and could not remove the object, so
        // it has to go here.
        SceneObject::DestroyImmediate(created);
    }
    return zone;
}

void PaintedZones::Destroy(VaroPowerZone& a_zone) {
    a_zone.SetEnabled(false);
    SceneObject::Destroy(&a_zone.Object());
}

void PaintedZones::DestroyAll() {
    // A copy: each zone leaves the registry as it is disabled.
    const std::vector<Ref<VaroPowerZone>> zones = VaroPowerZone::Painted();
    for (const Ref<VaroPowerZone>& ref : zones) {
        if (VaroPowerZone* zone = ref.Get()) {
            Destroy(*zone);
        }
    }
}

} // namespace varo
