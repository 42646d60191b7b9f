#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Ref.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"

namespace varo {

class Component;
class SceneObject;

enum class LoadMode { Single, Additive };

// Progress of an asynchronous load or unload. It completes on a frame after the request, as a
// routine waiting on `IsDone()` sees it.
class AsyncOperation {
public:
    bool IsDone() const { return m_done; }
    float Progress() const { return m_done ? 1.0f : 0.0f; }
    bool Failed() const { return m_failed; }

private:
    friend class SceneManager;
    bool m_done = false;
    bool m_failed = false;
};

// Loaded scenes, the active one, the build list and the loads and unloads in flight.
class SceneManager {
public:
    explicit SceneManager(std::filesystem::path dataDir);
    ~SceneManager();

    Scene* ActiveScene() const;
    bool SetActiveScene(Scene* scene);
    std::size_t SceneCount() const { return m_scenes.size(); }
    Scene* SceneAt(std::size_t index) const;
    Scene* GetSceneByName(std::string_view name) const;
    std::vector<std::string> LoadedSceneNames() const;

    // The build list (data/build.json): scene names in build order.
    const std::vector<std::string>& BuildList() const { return m_buildList; }
    int BuildIndexOf(std::string_view name) const; // -1 if not listed
    std::string SceneNameAt(int buildIndex) const; // empty if out of range

    // An empty scene made in code (tests, tools). It becomes active if none is.
    Scene& CreateScene(std::string name);
    // Loads at once, outside the frame; returns null (and logs) when the scene cannot be read.
    Scene* LoadSceneNow(std::string_view name, LoadMode mode = LoadMode::Single);

    // Requests completed at the end of the current frame.
    void LoadScene(std::string_view name, LoadMode mode = LoadMode::Single);
    void LoadScene(int buildIndex, LoadMode mode = LoadMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadMode mode = LoadMode::Additive);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadMode mode = LoadMode::Additive);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

    // Called with each scene that finished loading. A subscription made with an owner ends when
    // the owner is destroyed.
    using LoadedCallback = std::function<void(Scene&, LoadMode)>;
    void OnSceneLoaded(LoadedCallback callback, Component* owner = nullptr);

    // Lookups across every loaded scene, depth first in scene order; active objects only unless
    // asked otherwise.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    SceneObject* FindObject(std::string_view name) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    void ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive = false) const;

    // Step 9 of the frame.
    void ProcessPending();
    void UnloadAll();

private:
    struct Request {
        enum class Kind { Load, Unload } kind;
        std::string name;
        LoadMode mode;
        std::shared_ptr<AsyncOperation> operation;
    };
    struct Subscriber {
        LoadedCallback callback;
        Ref<Component> owner;
        bool owned;
    };

    Scene* LoadFromData(const std::string& name, LoadMode mode);
    void Unload(Scene* scene);
    void NotifyLoaded(Scene& scene, LoadMode mode);

    std::filesystem::path m_dataDir;
    std::vector<std::unique_ptr<Scene>> m_scenes;
    Scene* m_active = nullptr;
    std::vector<std::string> m_buildList;
    std::vector<Request> m_pending;
    std::vector<Subscriber> m_subscribers;
};

template <class T>
std::vector<T*> SceneManager::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    ForEachObject(
        [&](SceneObject& o) {
            for (T* t : o.GetComponents<T>()) {
                out.push_back(t);
            }
        },
        includeInactive);
    return out;
}

template <class T>
T* SceneManager::FindObjectOfType(bool includeInactive) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

} // namespace varo
