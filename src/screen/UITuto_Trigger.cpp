/*
 * Turns the distance between a target and this object into showing and hiding one hint of a panel.
 * The first frame sets the starting state, and later frames act when the limit is crossed: `ins`
 * remembers that the target is inside, and `done` that the hint was shown at least once. Nothing
 * is shown or hidden without both a panel and a target.
 */
#include "screen/UITuto_Trigger.h"

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/TypeRegistry.h"
#include "screen/UITuto.h"

#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(UITuto_Trigger) {
    type.Field("trigger", &UITuto_Trigger::trigger)
        .Field("index", &UITuto_Trigger::index)
        .Field("tuto", &UITuto_Trigger::tuto)
        .Field("target", &UITuto_Trigger::target)
        .Field("distance", &UITuto_Trigger::distance)
        .Field("onlyOnce", &UITuto_Trigger::onlyOnce)
        .Field("lockInputsPlayer", &UITuto_Trigger::lockInputsPlayer)
        .Operation("Lock", &UITuto_Trigger::Lock);
}

bool UITuto_Trigger::Within(float& d) const {
    const SceneObject* who = target.Get();
    if (who == nullptr) {
        return false;
    }
    const Vec3 a = who->GetTransform().Position();
    const Vec3 b = GetTransform().Position();
    // Only x and y count, so depth makes no difference: offsets of 3 and 4 give 5, outside the
    // default limit of 2.
    d = std::hypot(a.x - b.x, a.y - b.y);
    return true;
}

void UITuto_Trigger::OnFirstFrame() {
    UITuto* panel = tuto.Get();
    float d = 0.0f;
    if (panel == nullptr || !Within(d)) {
        return;
    }
    if (d <= distance) {
        panel->ShowText(trigger);
        ins = true;
        done = true;
        if (lockInputsPlayer) {
            panel->Lock_Intern();
        }
    } else {
        panel->HideText(trigger);
        ins = false;
    }
}

void UITuto_Trigger::OnFrame() {
    UITuto* panel = tuto.Get();
    float d = 0.0f;
    if (panel == nullptr || !Within(d)) {
        return;
    }
    // A target that starts inside has `ins` set but not `init`, so the hint is shown once more
    // here unless `onlyOnce` is set; after that, both flags stop repeats until it leaves.
    if (d <= distance && !(ins && init) && !(onlyOnce && done)) {
        panel->ShowText(trigger);
        init = ins = done = true;
        if (lockInputsPlayer) {
            panel->Lock_Intern();
        }
    } else if (d > distance && ins) {
        // Tested with `ins`, so a distant trigger does not keep closing a panel that another one
        // opened.
        panel->HideText(trigger);
        panel->HideObject();
        ins = false;
        init = true;
    }
}

void UITuto_Trigger::Lock() {
    if (UITuto* panel = tuto.Get()) {
        panel->Lock_Intern();
    }
}

} // namespace varo
