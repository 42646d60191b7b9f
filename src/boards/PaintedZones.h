#pragma once

#include "platform/Math.h"

#include <string>

namespace varo {

class SceneObject;
class VaroPowerZone;

// Creating and removing the player's zones, shared by painting, the paint file and both painters.
class PaintedZones {
public:
    // An instance of the zone template `a_model` at `a_pos`, under `a_folder` when given. Null
    // (and nothing left in the scene) when the template cannot be built or carries no zone.
    static VaroPowerZone* Create(const std::string& a_model, Vec3 a_pos, Quat a_rotation,
                                 SceneObject* a_folder);
    // Disabled first, so it leaves the painted registry (and the counts of this frame) at once;
    // the object goes at the end of the frame.
    static void Destroy(VaroPowerZone& a_zone);
    // Every registered zone, protected ones included.
    static void DestroyAll();
};

} // namespace varo
