/*
 * Stores each pointer move in static state before deciding whether the base module handles it, so
 * the position and the hit object stay readable from anywhere even while hovering is switched off.
 */
#include "screen/StandaloneInputModuleCustom.h"

#include "platform/StaticState.h"
#include "platform/TypeRegistry.h"

namespace varo {

bool StandaloneInputModuleCustom::ActivateMouseProcess = true;
PointerEvent StandaloneInputModuleCustom::ped;
bool StandaloneInputModuleCustom::hasPed = false;
// After a reset hasPed is false, so LastPointerPosition gives the origin and ObjectUnderPointer
// gives null again.
const bool StandaloneInputModuleCustom::s_resetHook = StaticState::OnReset([] {
    ActivateMouseProcess = true;
    ped = PointerEvent{};
    hasPed = false;
});

VARO_REGISTER_COMPONENT(StandaloneInputModuleCustom) {
    type.Base<UiInputModule>();
}

Vec3 StandaloneInputModuleCustom::LastPointerPosition() {
    return hasPed ? Vec3{ped.position.x, ped.position.y, 0.0f} : Vec3{};
}

SceneObject* StandaloneInputModuleCustom::ObjectUnderPointer() {
    return hasPed ? ped.hit.object.Get() : nullptr;
}

void StandaloneInputModuleCustom::ProcessPointerMove(PointerEvent& pointer) {
    ped = pointer;
    hasPed = true;
    if (ActivateMouseProcess) {
        UiInputModule::ProcessPointerMove(pointer);
    }
}

} // namespace varo
