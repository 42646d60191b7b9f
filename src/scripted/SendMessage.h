#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

#include <string>

namespace varo {

// Calls an operation by name on every component of `target` that has it, `timer` seconds after
// its first frame.
class SendMessage : public Component {
public:
    Ref<SceneObject> target;
    std::string function;
    float timer = 0.0f;

    void OnFirstFrame() override;
};

} // namespace varo
