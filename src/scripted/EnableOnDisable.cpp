/*
 * Ties the visibility of other objects to the opposite of a component's own active state. Both
 * components hide their targets on enable, hide them again in any frame where something else has
 * shown them, and show them on disable. The group also records each entry's state on enable, and
 * that record decides which entries the later steps touch.
 */
#include "scripted/EnableOnDisable.h"

#include "platform/TypeRegistry.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(EnableOnDisable) {
    type.Field("target", &EnableOnDisable::target);
}

VARO_REGISTER_COMPONENT(EnableOnDisableGroup) {
    type.Field("target", &EnableOnDisableGroup::target);
}

void EnableOnDisable::OnCreate() {
    // Without a target there is nothing to switch, so the component removes itself.
    if (target.Get() == nullptr) {
        SceneObject::Destroy(this);
    }
}

void EnableOnDisable::OnEnable() {
    if (SceneObject* t = target.Get()) {
        t->SetActive(false);
    }
}

void EnableOnDisable::OnFrame() {
    if (SceneObject* t = target.Get(); t != nullptr && t->ActiveSelf()) {
        t->SetActive(false);
    }
}

void EnableOnDisable::OnDisable() {
    if (SceneObject* t = target.Get()) {
        t->SetActive(true);
    }
}

void EnableOnDisableGroup::OnCreate() {
    // Empty entries go first, so that `was` is sized to match the remaining list position by
    // position.
    std::erase_if(target, [](const Ref<SceneObject>& r) { return r.Get() == nullptr; });
    if (target.empty()) {
        SceneObject::Destroy(this);
        return;
    }
    was.assign(target.size(), false);
}

void EnableOnDisableGroup::OnEnable() {
    was.resize(target.size(), false);
    for (std::size_t i = 0; i < target.size(); ++i) {
        SceneObject* t = target[i].Get();
        // The state must be read before the hide below, or every entry would be recorded as
        // hidden.
        was[i] = t != nullptr && t->ActiveSelf();
        if (t != nullptr) {
            t->SetActive(false);
        }
    }
}

void EnableOnDisableGroup::OnFrame() {
    for (std::size_t i = 0; i < target.size() && i < was.size(); ++i) {
        // Entries that were hidden at enable are left alone, even if something shows them
        // meanwhile.
        if (SceneObject* t = target[i].Get(); t != nullptr && was[i] && t->ActiveSelf()) {
            t->SetActive(false);
        }
    }
}

void EnableOnDisableGroup::OnDisable() {
    for (std::size_t i = 0; i < target.size() && i < was.size(); ++i) {
        if (SceneObject* t = target[i].Get(); t != nullptr && was[i]) {
            t->SetActive(true);
        }
    }
}

} // namespace varo
