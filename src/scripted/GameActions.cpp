/*
 * Carries out animation records and timed callbacks. The overloads for a list and for an animator
 * with a trigger name both end in the single-record overload, where the rules for switching and
 * triggering live. Both timers wrap their callback for one shared coroutine that runs on the
 * owner.
 */
#include "scripted/GameActions.h"

#include <algorithm>
#include <cctype>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "platform/Time.h"
#include "platform/anim/Animator.h"

namespace varo {

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // tolower is undefined for negative values, which a plain char can hold, hence the
               // casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Takes its arguments by value because the coroutine outlives the call that made it. A time of 0
// or less calls back on the first step, without waiting a frame.
Routine TimerRoutine(float time, std::function<void()> endCB) {
    const double start = Time::Get().time;
    while (Time::Get().time - start < static_cast<double>(time)) {
        co_await NextFrame{};
    }
    if (endCB) {
        endCB();
    }
}

} // namespace

void GameActions::PlayAnimations(std::span<const DataEnum_Animation> toPlay) {
    for (const DataEnum_Animation& entry : toPlay) {
        PlayAnimations(&entry);
    }
}

void GameActions::PlayAnimations(const DataEnum_Animation* toPlay) {
    if (toPlay == nullptr) {
        return;
    }
    SceneObject* object = toPlay->item.Get();
    if (object == nullptr) {
        return;
    }
    if (EqualsIgnoringCase(toPlay->trigger, "disable")) {
        object->SetActive(false);
        return;
    }
    if (EqualsIgnoringCase(toPlay->trigger, "enable")) {
        object->SetActive(true);
        return;
    }
    // Activation comes before the check below, so an object that was switched off can still take
    // its trigger.
    if (toPlay->forceEnabled) {
        object->SetActive(true);
    }
    // The trigger reaches the animator only while its object is active in the scene.
    Animator* animator = object->GetComponent<Animator>();
    if (animator != nullptr && object->ActiveInHierarchy()) {
        animator->SetTrigger(toPlay->trigger);
    }
}

// Goes through a temporary record, so the words "enable" and "disable" switch the object here too.
void GameActions::PlayAnimations(Animator* animator, std::string_view trigger) {
    if (animator == nullptr) {
        return;
    }
    DataEnum_Animation entry;
    entry.item = &animator->Object();
    entry.trigger = std::string(trigger);
    entry.forceEnabled = true;
    PlayAnimations(&entry);
}

RoutineHandle GameActions::Timer(Component& owner, float time, Action_Data endCB, std::vector<std::any> datas) {
    // The data moves into the closure and lives as long as the routine; mutable lets the callback
    // receive it by non-const reference.
    return owner.StartRoutine(TimerRoutine(time, [cb = std::move(endCB), d = std::move(datas)]() mutable {
        if (cb) {
            cb(d);
        }
    }));
}

RoutineHandle GameActions::Timer(Component& owner, float time, std::function<void()> endCB) {
    return owner.StartRoutine(TimerRoutine(time, std::move(endCB)));
}

} // namespace varo
