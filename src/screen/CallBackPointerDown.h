#pragma once

#include "platform/Component.h"
#include "platform/ui/UiEvents.h"

#include <functional>

namespace varo {

class SceneObject;
class VaroPowerButton;

// A pointer-down callback set by code. `Invoke(object)` runs the pointer-down callback of a
// control from code: this component's action, or a power button's choice of its power.
class CallBackPointerDown : public Component, public PointerDownHandler {
public:
    std::function<void()> action;

    void OnPointerDown(PointerEvent& event) override;

    // False when the object carries no callback.
    static bool Invoke(SceneObject* object);

    // What Invoke found on an object, kept by a caller that presses the same control often.
    struct Found {
        Ref<SceneObject> object;
        Ref<CallBackPointerDown> callback;
        Ref<VaroPowerButton> power;
    };
    // Invoke(object), answered from `found` while it still gives what a new look would (an
    // object's first live component of a kind stays its first until it goes), else looked up
    // again into `found`.
    static bool Invoke(SceneObject* object, Found& found);
};

} // namespace varo
