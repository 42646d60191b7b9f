#pragma once

#include "platform/Component.h"

namespace varo {

template <class T, class... Args>
T& SceneObject::AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->m_missingHooks |= kFrameHooksLeftBy<T>;
    T& ref = *component;
    AddComponent(std::unique_ptr<Component>(std::move(component)));
    return ref;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : m_components) {
        if (c->IsDestroyed()) {
            continue;
        }
        if (auto* t = dynamic_cast<T*>(c.get())) {
            return t;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : m_components) {
        if (c->IsDestroyed()) {
            continue;
        }
        if (auto* t = dynamic_cast<T*>(c.get())) {
            out.push_back(t);
        }
    }
    return out;
}

template <class T>
bool SceneObject::MayHaveComponent() const {
    return HoldsKind(ComponentKind<T>(),
                     [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !m_activeInHierarchy) {
        return nullptr;
    }
    if (T* own = GetComponent<T>()) {
        return own;
    }
    for (const auto& child : m_children) {
        if (T* found = child->GetComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    const_cast<SceneObject*>(this)->Walk(
        [&](SceneObject& o) {
            for (T* t : o.GetComponents<T>()) {
                out.push_back(t);
            }
        },
        includeInactive);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const SceneObject* o = this; o != nullptr; o = o->m_parent) {
        if (T* t = o->GetComponent<T>()) {
            return t;
        }
    }
    return nullptr;
}

template <class F>
void SceneObject::Walk(F&& visit, bool includeInactive) {
    if (!includeInactive && !m_activeInHierarchy) {
        return;
    }
    visit(*this);
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        m_children[i]->Walk(visit, includeInactive);
    }
}

} // namespace varo
