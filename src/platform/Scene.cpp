#include "platform/Scene.h"

#include "platform/SceneObject.h"

namespace varo {

Scene::Scene(std::string name, int buildIndex) : m_name(std::move(name)), m_buildIndex(buildIndex) {}

Scene::~Scene() {
    MarkDead();
    m_roots.clear();
}

SceneObject& Scene::CreateObject(std::string name) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    SceneObject& ref = *object;
    ref.AttachToScene(this);
    m_roots.push_back(std::move(object));
    ref.RefreshActive();
    return ref;
}

SceneObject* Scene::FindPath(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (const auto& root : m_roots) {
        if (root->Name() == first && !root->IsDestroyed()) {
            if (slash == std::string_view::npos) {
                return root.get();
            }
            if (SceneObject* found = root->FindChild(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

std::size_t Scene::ObjectCount() const {
    std::size_t count = 0;
    for (const auto& root : m_roots) {
        root->Walk([&](SceneObject&) { ++count; });
    }
    return count;
}

void Scene::DestroyAll() {
    // Roots can be added by OnDestroy hooks; keep going until none are left.
    while (!m_roots.empty()) {
        // A large scene has long left the caches by the time it goes: the objects next in line
        // are fetched while this one goes, then their first component and the liveness flags
        // every teardown reads first.
        const std::size_t count = m_roots.size();
        if (constexpr std::size_t kFar = 8; count > kFar) {
            const char* later = reinterpret_cast<const char*>(m_roots[count - 1 - kFar].get());
            __builtin_prefetch(later);
            __builtin_prefetch(later + 64);
            __builtin_prefetch(later + 128);
        }
        if (constexpr std::size_t kNear = 4; count > kNear) {
            const SceneObject& soon = *m_roots[count - 1 - kNear];
            __builtin_prefetch(soon.LifetimeToken().get());
            if (!soon.Components().empty()) {
                const Component* first = soon.Components().front().get();
                __builtin_prefetch(first);
                __builtin_prefetch(reinterpret_cast<const char*>(first) + 64);
            }
        }
        if (constexpr std::size_t kClose = 2; count > kClose) {
            const SceneObject& next = *m_roots[count - 1 - kClose];
            if (!next.Components().empty()) {
                __builtin_prefetch(next.Components().front()->LifetimeToken().get());
            }
        }
        SceneObject::DestroyImmediate(m_roots.back().get());
    }
}

} // namespace varo
