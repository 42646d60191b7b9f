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
    if (object == nullptr) {
        return false;
    }
    if (CallBackPointerDown* callback = object->GetComponent<CallBackPointerDown>()) {
        if (callback->action) {
            callback->action();
        }
        return true;
    }
    if (VaroPowerButton* power = object->GetComponent<VaroPowerButton>()) {
        power->Press();
        return true;
    }
    return false;
}

} // namespace varo
