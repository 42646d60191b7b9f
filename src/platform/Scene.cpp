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
        SceneObject::DestroyImmediate(m_roots.back().get());
    }
}

} // namespace varo
