#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Ref.h"

namespace varo {

class SceneObject;

// A loaded scene: a named set of root objects.
class Scene : public Trackable {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();

    const std::string& Name() const { return m_name; }
    int BuildIndex() const { return m_buildIndex; }
    bool IsLoaded() const { return m_loaded; }

    SceneObject& CreateObject(std::string name);
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return m_roots; }
    std::vector<std::unique_ptr<SceneObject>>& RootStorage() { return m_roots; }
    // "A/B/C" from the roots of this scene.
    SceneObject* FindPath(std::string_view path) const;
    std::size_t ObjectCount() const;

    // Runs OnDisable and OnDestroy on every object, then frees them.
    void DestroyAll();

private:
    friend class SceneManager;
    std::string m_name;
    int m_buildIndex;
    bool m_loaded = true;
    std::vector<std::unique_ptr<SceneObject>> m_roots;
};

} // namespace varo
