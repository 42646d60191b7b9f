/*
 * Looks the key up by name each frame, so a change to `key` counts from the next frame, and passes
 * a press on to the skin component.
 */
#include "effects/SkinSwitchKey.h"

#include "effects/VaroReskin.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/Key.h"

namespace varo {

VARO_REGISTER_COMPONENT(SkinSwitchKey) {
    type.Field("key", &SkinSwitchKey::key);
}

void SkinSwitchKey::OnFrame() {
    const std::optional<Key> pressed = KeyFromName(key);
    if (!pressed) {
        Log::Warning("SkinSwitchKey: there is no key named \"" + key + "\"");
        // Switching itself off keeps the warning from being logged again every frame.
        SetEnabled(false);
        return;
    }
    if (Input::GetKeyDown(*pressed)) {
        if (VaroReskin* reskin = Object().GetComponent<VaroReskin>()) {
            reskin->NextSkin();
        }
    }
}

} // namespace varo
