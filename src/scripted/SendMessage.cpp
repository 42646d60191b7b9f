/*
 * Schedules one named call on the target, delayed by `timer`, when the component reaches its first
 * frame.
 */
#include "scripted/SendMessage.h"

#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(SendMessage) {
    type.Field("target", &SendMessage::target)
        .Field("function", &SendMessage::function)
        .Field("timer", &SendMessage::timer);
}

void SendMessage::OnFirstFrame() {
    Invoke(
        [this] {
            // The target is looked up when the delay ends, not when it starts.
            if (SceneObject* t = target.Get()) {
                t->SendMessage(function);
            }
        },
        timer);
}

} // namespace varo
