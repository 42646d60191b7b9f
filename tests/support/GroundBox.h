#pragma once

#include "platform/Layers.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"
#include "platform/physics/ShapeColliders.h"

namespace varo::test {

// Turns `o` into a box of level ground (tag "ground", layer Ground) by its centre and size, as
// the levels' ground is seen by the hero, the enemies and the bullets.
inline SceneObject& GroundBox(SceneObject& o, Vec2 center, Vec2 size) {
    o.SetTag("ground");
    o.SetLayer(Layers::NameToLayer("Ground"));
    o.GetTransform().SetPosition({center.x, center.y, 0.0f});
    o.AddComponent<BoxCollider>().size = size;
    return o;
}

} // namespace varo::test
