#pragma once

#include "platform/Component.h"
#include "platform/ui/UiEvents.h"

#include <functional>

namespace varo {

class SceneObject;

// A pointer-down callback set by code. `Invoke(object)` runs the pointer-down callback of a
// control from code: this component's action, or a power button's choice of its power.
class CallBackPointerDown : public Component, public PointerDownHandler {
public:
    std::function<void()> action;

    void OnPointerDown(PointerEvent& event) override;

    // False when the object carries no callback.
    static bool Invoke(SceneObject* object);
};

} // namespace varo
