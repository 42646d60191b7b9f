#pragma once

#include "platform/Component.h"

#include <type_traits>
#include <typeinfo>

namespace varo {

// Whether `T` leaves every per-frame hook (physics step, frame, after-frame, interface) to the
// base, checked by the compiler: a class that declares one gives its own member type.
template <class T>
constexpr bool kLeavesFrameHooks = std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>&&
    std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>&&
        std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)()>&&
            std::is_same_v<decltype(&T::OnGui), void (Component::*)()>;

// The interface's parts (rectangles, graphics, controls, groups) have no per-frame hooks, and
// most of them wait on hidden panels. The engine finds a hook left to the base out at its first
// call, which a part on an inactive object never gets, so it would stay in the frame schedules,
// looked at every frame. A part that is exactly one of `Kinds` says so when it is created, as
// that first call would have (a subclass may add hooks: it is left to be found out as before).
template <class... Kinds>
void MarkFrameHooksLeft(Component& part) {
    static_assert((kLeavesFrameHooks<Kinds> && ...), "a listed kind has a per-frame hook of its own");
    const std::type_info& type = typeid(part);
    if (((type == typeid(Kinds)) || ...)) {
        part.Component::OnPhysicsStep();
        part.Component::OnFrame();
        part.Component::OnAfterFrame();
        part.Component::OnGui();
    }
}

} // namespace varo
