/*
 * Hands the current positions of two objects to the line renderer beside it.
 */
#include "mechanisms/MechanismChain.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/render/LineRenderer.h"

namespace varo {

VARO_REGISTER_COMPONENT(MechanismChain) {
    type.Field("from", &MechanismChain::from).Field("to", &MechanismChain::to);
}

void MechanismChain::OnAfterFrame() {
    LineRenderer* line = Object().GetComponent<LineRenderer>();
    const SceneObject* a = from.Get();
    const SceneObject* b = to.Get();
    // With an end or the renderer missing, the line keeps its last points.
    if (line == nullptr || a == nullptr || b == nullptr) {
        return;
    }
    // The points are world positions, not offsets from this object.
    line->worldSpace = true;
    line->SetPoints({a->GetTransform().Position(), b->GetTransform().Position()});
}

} // namespace varo
