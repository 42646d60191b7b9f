#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace varo {

// Draws the line renderer on its object from `from` to `to` after every frame: the chain of a
// balance pan, the rod of a crusher, the cable of a bridge. Shows how a part hangs, nothing more.
class MechanismChain : public Component {
public:
    Ref<SceneObject> from;
    Ref<SceneObject> to;

    void OnAfterFrame() override;
};

} // namespace varo
