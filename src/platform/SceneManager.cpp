/*
 * Owns the loaded scenes, tracks which one is active and carries out requests to load or unload.
 * Queued requests wait until ProcessPending runs them in order, while LoadSceneNow loads at once;
 * both end in LoadFromData, which reads the file, builds the scene and then tells the subscribers.
 * The build list read at construction maps scene names to indices. Hooks and callbacks can call
 * back in during a load, so the code works on copies and checks again what may have changed.
 */
#include "platform/SceneManager.h"

#include "platform/Component.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <fstream>
#include <optional>

namespace varo {

namespace {

// build.json: {"scenes": ["name", ...]}; a wrong entry is reported and left out.
std::vector<std::string> ReadBuildList(const Json& doc, const std::string& file,
                                       std::vector<LoadProblem>& problems) {
    // Indices count only the accepted entries: ["A", 5, "B"] reports scenes[1] and gives A index 0
    // and B index 1. A missing array yields an empty list.
    std::vector<std::string> list;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        problems.push_back({file, "", "scenes", "the build list needs a \"scenes\" array of scene names"});
        return list;
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "scenes") {
            problems.push_back({file, "", key, "unknown key"});
        }
    }
    const Json& scenes = doc["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const std::string field = "scenes[" + std::to_string(i) + "]";
        if (!scenes[i].is_string() || scenes[i].get<std::string>().empty()) {
            problems.push_back({file, "", field, "expected a scene name, got " + JsonPreview(scenes[i])});
        } else {
            list.push_back(scenes[i].get<std::string>());
        }
    }
    return list;
}

} // namespace

// build.json is optional. Without it the list stays empty, scenes can still be loaded by name, and
// their build index is -1. The error_code overload of exists does not throw; a failing check
// counts as a missing file.
SceneManager::SceneManager(std::filesystem::path dataDir) : m_dataDir(std::move(dataDir)) {
    const auto buildFile = m_dataDir / "build.json";
    std::error_code ec;
    if (!std::filesystem::exists(buildFile, ec)) {
        return;
    }
    std::vector<LoadProblem> problems;
    const std::optional<Json> doc = ReadJsonFile(buildFile, problems);
    if (doc) {
        m_buildList = ReadBuildList(*doc, buildFile.string(), problems);
    }
    for (const LoadProblem& p : problems) {
        Log::Error(p.Text());
    }
}

// Unloads explicitly so that the objects are destroyed while the manager's members still exist for
// their hooks.
SceneManager::~SceneManager() {
    UnloadAll();
}

Scene* SceneManager::ActiveScene() const {
    return m_active;
}

// Accepts only a scene found in m_scenes, so one built elsewhere is refused. The pointer is read
// before that search and must therefore be null or point to a live scene.
bool SceneManager::SetActiveScene(Scene* scene) {
    if (scene == nullptr || !scene->IsLoaded()) {
        return false;
    }
    for (const auto& s : m_scenes) {
        if (s.get() == scene) {
            m_active = scene;
            return true;
        }
    }
    return false;
}

Scene* SceneManager::SceneAt(std::size_t index) const {
    return index < m_scenes.size() ? m_scenes[index].get() : nullptr;
}

// The same scene can be loaded more than once; the one loaded earliest is returned.
Scene* SceneManager::GetSceneByName(std::string_view name) const {
    for (const auto& s : m_scenes) {
        if (s->Name() == name) {
            return s.get();
        }
    }
    return nullptr;
}

std::vector<std::string> SceneManager::LoadedSceneNames() const {
    std::vector<std::string> names;
    for (const auto& s : m_scenes) {
        names.push_back(s->Name());
    }
    return names;
}

// Gives the first position when a name is listed twice, and -1 when it is absent.
int SceneManager::BuildIndexOf(std::string_view name) const {
    auto it = std::find(m_buildList.begin(), m_buildList.end(), name);
    return it == m_buildList.end() ? -1 : static_cast<int>(it - m_buildList.begin());
}

// An empty result means the index is out of range. It is unambiguous because ReadBuildList refuses
// empty names.
std::string SceneManager::SceneNameAt(int buildIndex) const {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildList.size())) {
        return {};
    }
    return m_buildList[static_cast<std::size_t>(buildIndex)];
}

Scene& SceneManager::CreateScene(std::string name) {
    // Looked up before the name is moved into the scene on the next line.
    const int index = BuildIndexOf(name);
    m_scenes.push_back(std::make_unique<Scene>(std::move(name), index));
    Scene& scene = *m_scenes.back();
    if (m_active == nullptr) {
        m_active = &scene;
    }
    return scene;
}

// Reads the file before unloading anything, so a missing or broken file leaves the current scenes
// in place, even in Single mode.
Scene* SceneManager::LoadFromData(const std::string& name, LoadMode mode) {
    const auto file = m_dataDir / "scenes" / (name + ".json");
    std::vector<LoadProblem> problems;
    std::optional<Json> doc = SceneLoader::ReadJsonFile(file, problems);
    if (!doc) {
        for (const auto& p : problems) {
            Log::Error(p.Text());
        }
        Log::Error("Scene \"" + name + "\" could not be loaded");
        return nullptr;
    }
    if (mode == LoadMode::Single) {
        UnloadAll();
    }
    // Taken after UnloadAll, so it is null in Single mode and the former active scene in Additive
    // mode.
    Scene* previous = m_active;
    Scene& scene = CreateScene(name);
    // New objects made by hooks during the load land in the scene being loaded.
    m_active = &scene;
    SceneLoader::BuildScene(*doc, file.string(), scene, problems);
    // Hooks run during the build, so the previous scene may be gone by now. Its address is only
    // compared with the list, not followed.
    const bool previousLoaded =
        std::any_of(m_scenes.begin(), m_scenes.end(), [&](const auto& s) { return s.get() == previous; });
    // An additive load gives the active role back, unless a hook has already made another scene
    // active; that choice is kept.
    if (mode == LoadMode::Additive && previousLoaded && m_active == &scene) {
        m_active = previous;
    }
    for (const auto& p : problems) {
        Log::Error(p.Text());
    }
    NotifyLoaded(scene, mode);
    return &scene;
}

Scene* SceneManager::LoadSceneNow(std::string_view name, LoadMode mode) {
    return LoadFromData(std::string(name), mode);
}

// Only queues the request. The operation is not returned, but ProcessPending writes to one for
// every request, so it has to exist.
void SceneManager::LoadScene(std::string_view name, LoadMode mode) {
    m_pending.push_back({Request::Kind::Load, std::string(name), mode, std::make_shared<AsyncOperation>()});
}

// The index is turned into a name right away, so a bad index is logged at the call and nothing is
// queued.
void SceneManager::LoadScene(int buildIndex, LoadMode mode) {
    const std::string name = SceneNameAt(buildIndex);
    if (name.empty()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return;
    }
    LoadScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name, LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    m_pending.push_back({Request::Kind::Load, std::string(name), mode, op});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadMode mode) {
    const std::string name = SceneNameAt(buildIndex);
    if (name.empty()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        auto op = std::make_shared<AsyncOperation>();
        // The operation comes back already finished and failed, so a caller waiting for it does
        // not wait forever.
        op->m_done = true;
        op->m_failed = true;
        return op;
    }
    return LoadSceneAsync(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    // The mode only fills the field; ProcessPending does not read it for an unload.
    m_pending.push_back({Request::Kind::Unload, std::string(name), LoadMode::Additive, op});
    return op;
}

// The extra flag separates a subscriber without an owner, which stays, from one whose owner has
// gone, which is dropped. The empty Ref alone looks the same in both cases.
void SceneManager::OnSceneLoaded(LoadedCallback callback, Component* owner) {
    m_subscribers.push_back({std::move(callback), Ref<Component>(owner), owner != nullptr});
}

// Works on a copy because a callback may subscribe and change m_subscribers; the new one is first
// called for the next load. Owners are checked again before each call, since an earlier callback
// may have destroyed one, and the guard ends the loop if the scene itself is gone.
void SceneManager::NotifyLoaded(Scene& scene, LoadMode mode) {
    std::erase_if(m_subscribers, [](const Subscriber& s) { return s.owned && !s.owner; });
    const auto subscribers = m_subscribers;
    Ref<Scene> guard(&scene);
    for (const auto& s : subscribers) {
        if (s.owned && !s.owner) {
            continue;
        }
        if (!guard) {
            return;
        }
        // One failing callback does not keep the others from being told.
        try {
            s.callback(scene, mode);
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a scene-loaded callback: ") + e.what());
        }
    }
}

// Destroys the objects while the scene still counts as loaded and is still in the list, so their
// hooks can find it. An unknown scene is ignored.
void SceneManager::Unload(Scene* scene) {
    auto it = std::find_if(m_scenes.begin(), m_scenes.end(), [&](const auto& s) { return s.get() == scene; });
    if (it == m_scenes.end()) {
        return;
    }
    scene->DestroyAll();
    scene->m_loaded = false;
    // Moving the pointer out leaves a null slot, which the next line finds and removes. The scene
    // is freed at the end of the function, after m_active has stopped pointing to it.
    std::unique_ptr<Scene> doomed = std::move(*it);
    m_scenes.erase(std::find(m_scenes.begin(), m_scenes.end(), nullptr));
    if (m_active == scene) {
        m_active = m_scenes.empty() ? nullptr : m_scenes.front().get();
    }
}

void SceneManager::UnloadAll() {
    // Unloads from the newest to the oldest and tests the list each time, so a scene created by a
    // hook on the way is unloaded too.
    while (!m_scenes.empty()) {
        Unload(m_scenes.back().get());
    }
    m_active = nullptr;
}

void SceneManager::ForEachObject(const std::function<void(SceneObject&)>& visit, bool includeInactive) const {
    for (const auto& scene : m_scenes) {
        // Goes by index and reads the size again each time, because `visit` may add roots, which
        // would invalidate iterators.
        for (std::size_t i = 0; i < scene->Roots().size(); ++i) {
            SceneObject& root = *scene->Roots()[i];
            root.Walk(
                [&](SceneObject& o) {
                    if (!o.IsDestroyed()) {
                        visit(o);
                    }
                },
                includeInactive);
        }
    }
}

SceneObject* SceneManager::FindObject(std::string_view name) const {
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        // Keeps the first match in scene and tree order; the walk goes on over the remaining
        // objects without changing the result.
        if (found == nullptr && o.Name() == name) {
            found = &o;
        }
    });
    return found;
}

SceneObject* SceneManager::FindWithTag(std::string_view tag) const {
    auto all = FindAllWithTag(tag);
    return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> SceneManager::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    ForEachObject([&](SceneObject& o) {
        if (o.CompareTag(tag)) {
            out.push_back(&o);
        }
    });
    return out;
}

// Runs the requests in the order they were made, so loading "A" and then unloading "A" works in a
// single pass: names are looked up when the request's turn comes. Each operation ends as done,
// with the failed flag set beforehand.
void SceneManager::ProcessPending() {
    // Requests made by hooks of a load wait for the next frame.
    std::vector<Request> requests;
    requests.swap(m_pending);
    for (auto& r : requests) {
        if (r.kind == Request::Kind::Load) {
            Scene* scene = LoadFromData(r.name, r.mode);
            r.operation->m_failed = scene == nullptr;
        } else {
            Scene* scene = GetSceneByName(r.name);
            if (scene == nullptr) {
                Log::Error("Cannot unload scene \"" + r.name + "\": it is not loaded");
                r.operation->m_failed = true;
            } else {
                Unload(scene);
            }
        }
        r.operation->m_done = true;
    }
}

} // namespace varo
