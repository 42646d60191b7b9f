#pragma once

#include "platform/Math.h"
#include "platform/ui/UiInputModule.h"

namespace varo {

// The game's interface input module: remembers the last pointer event it processed (where the
// pointer is and what it is over, for the game screen and the painter) and lets the layers switch
// pointer hovering off while the player uses keys or a pad.
class StandaloneInputModuleCustom : public UiInputModule {
public:
    static bool ActivateMouseProcess;

    // (x, y, 0) of the last pointer event in screen pixels; the origin before any.
    static Vec3 LastPointerPosition();
    static const PointerEvent& LastPointerEventData() { return ped; }
    static bool HasPointerEvent() { return hasPed; }
    // The interface object under the last pointer event (null when none).
    static SceneObject* ObjectUnderPointer();

protected:
    void ProcessPointerMove(PointerEvent& pointer) override;

private:
    static PointerEvent ped;
    static bool hasPed;
    static const bool s_resetHook;
};

} // namespace varo
