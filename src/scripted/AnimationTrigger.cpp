/*
 * Sets the trigger of one list entry, chosen by index, on that entry's animator.
 */
#include "scripted/AnimationTrigger.h"

#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"

namespace varo {

VARO_REGISTER_COMPONENT(AnimationTrigger) {
    type.Field("list", &AnimationTrigger::list).Operation("SendTrigger", &AnimationTrigger::SendTrigger);
}

void AnimationTrigger::SendTrigger(int index) {
    // Negative values are rejected before the cast to size_t below, which would turn them into
    // huge positions.
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Log::Error("Index given in animation trigger is wrong");
        return;
    }
    const ObjTrigger& entry = list[static_cast<std::size_t>(index)];
    if (Animator* a = entry.obj.Get()) {
        a->SetTrigger(entry.trigger);
    }
}

} // namespace varo
