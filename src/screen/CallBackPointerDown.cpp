/*
 * Runs the pointer-down response of a control, either for a real pointer event or on request from
 * code. The event path calls the component's own action. The static path takes an object, prefers
 * its CallBackPointerDown over its VaroPowerButton, and notes the hit in a Found owned by the
 * caller so that repeated presses skip the component search.
 */
#include "screen/CallBackPointerDown.h"

#include "boards/VaroPainter2.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(CallBackPointerDown) {}

void CallBackPointerDown::OnPointerDown(PointerEvent& /*event*/) {
    if (action) {
        action();
    }
}

bool CallBackPointerDown::Invoke(SceneObject* object) {
    Found ignored;
    return Invoke(object, ignored);
}

bool CallBackPointerDown::Invoke(SceneObject* object, Found& found) {
    if (object == nullptr) {
        return false;
    }
    if (found.object.Get() == object) {
        if (CallBackPointerDown* callback = found.callback.Get();
            callback != nullptr && !callback->IsDestroyed()) {
            if (callback->action) {
                callback->action();
            }
            return true;
        }
        // A remembered power button holds only while the object has no CallBackPointerDown, since
        // one added later would win a new look.
        if (VaroPowerButton* power = found.power.Get();
            power != nullptr && !power->IsDestroyed() && !object->MayHaveComponent<CallBackPointerDown>()) {
            power->Press();
            return true;
        }
    }
    // Cleared first, so no reference from an earlier object stays beside the new one.
    found = Found{};
    found.object.Reset(object);
    // The kind bits spare the walk over the object's components for a kind it has none of.
    if (CallBackPointerDown* callback = object->MayHaveComponent<CallBackPointerDown>()
                                            ? object->GetComponent<CallBackPointerDown>()
                                            : nullptr) {
        found.callback.Reset(callback);
        if (callback->action) {
            callback->action();
        }
        return true;
    }
    if (VaroPowerButton* power =
            object->MayHaveComponent<VaroPowerButton>() ? object->GetComponent<VaroPowerButton>() : nullptr) {
        found.power.Reset(power);
        power->Press();
        return true;
    }
    return false;
}

} // namespace varo
