#pragma once

#include "platform/EngineModule.h"
#include "platform/EngineStateStore.h"
#include "platform/FrameClock.h"
#include "platform/Ref.h"
#include "platform/Routine.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

namespace varo {

class Component;
class SceneObject;

struct EngineConfig {
    std::filesystem::path dataDir; // the game's content (scenes, templates, layers...)
    bool headless = true;
    float fixedFrameTime = 1.0f / 60.0f; // frame time of headless runs, so they are deterministic
    std::uint32_t randomSeed = 12345u;
};

// The engine: scenes, time, routines, the component schedule and the modules.
//
// One frame, in this order:
//   1. Input: every module polls its source (SDL events or a scripted timeline).
//   2. OnFirstFrame of components created since the last frame (active and enabled ones).
//   3. Physics: while the accumulator holds a fixed step: OnPhysicsStep of every live component,
//      the modules' physics step (simulation, then trigger and contact events), then routines
//      waiting for a physics step.
//   4. OnFrame of every live component (execution order of its class, then creation order).
//   5. Routines waiting for seconds, the next frame or a condition.
//   6. OnAfterFrame.
//   7. Rendering by the modules (cameras, canvases, the OnGui pass).
//   8. Routines waiting for the end of the frame.
//   9. Destruction queue (OnDisable, OnDestroy, removal), then pending scene loads and unloads.
class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of this process; there is one at a time.
    static Engine& Current();
    static Engine* CurrentOrNull();

    // Unique per engine made in this process, so caches can tell engines apart.
    std::uint64_t Serial() const { return m_serial; }
    const EngineConfig& Config() const { return m_config; }
    const std::filesystem::path& DataDir() const { return m_config.dataDir; }
    Time& GetTime() { return m_time; }
    SceneManager& Scenes() { return *m_scenes; }
    RoutineScheduler& Routines() { return m_routines; }

    // Runs one frame. `realDelta` is used by windowed runs; headless runs use the fixed frame time.
    void Frame(float realDelta = -1.0f);
    void RunFrames(int count);
    std::int64_t PhysicsStepCount() const { return m_physicsSteps; }
    // The length of the last frame and the physics steps it ran, as a recording stores them.
    FrameTime LastFrameTime() const { return m_lastFrame; }
    // While set, every frame asks `clock` for its time first (null: the engine's own clock).
    // The clock must outlive its use or be unset.
    void SetFrameClock(FrameClock* clock) { m_frameClock = clock; }
    FrameClock* GetFrameClock() const { return m_frameClock; }
    // The immediate-mode interface pass; the renderer calls it after the canvases.
    void RunGuiPass();

    void RequestQuit() { m_quitRequested = true; }
    bool QuitRequested() const { return m_quitRequested; }
    // Calls OnQuit on every live component (once).
    void Quit();

    // The state of a platform service (its registry, settings, caches), owned by this engine:
    // made on first use, destroyed with the engine after its scenes and modules. Services read
    // it through ServiceState<T>(), which also covers the time when no engine runs.
    template <class T>
    T& State() {
        return m_states.Get<T>();
    }

    template <class T>
    T& AddModule(std::unique_ptr<T> module);
    template <class T>
    T* GetModule() const;

    // Component schedule; called by scene objects.
    void OnComponentCreated(Component& component);
    void ScheduleDestroy(SceneObject& object, float delay);
    void ScheduleDestroy(Component& component);
    std::size_t LiveComponentCount() const { return m_liveComponents; }
    // An object became active or a component was enabled (somewhere): components waiting for
    // their first frame until they are active are looked at again.
    static void NoteActivation() { ++s_activations; }
    // Something a hook walk reads of a component changed somewhere: an enabled flag, an
    // object's activity, a destruction request. Walks trust their packed flags only while
    // nothing did.
    static void NoteActivityChange() { ++s_activityChanges; }
    static std::uint64_t ActivityChanges() { return s_activityChanges; }
    void NoteComponentGone() {
        --m_liveComponents;
        ++m_componentsGone;
    }

    // Calls a hook, turning an exception into a logged error that names the component.
    template <class F>
    static void Guard(Component& component, const char* hook, F&& call);

private:
    // By index: a module may be added while another one runs (the first collider adds physics).
    template <class F>
    void ForEachModule(F&& call) {
        for (std::size_t i = 0; i < m_modules.size(); ++i) {
            call(*m_modules[i]);
        }
    }

    struct Entry {
        Component* component;
        std::shared_ptr<Lifetime> life;
        std::uint64_t sequence; // the component's creation number, readable once it is gone
    };
    static constexpr std::uint64_t kNeverLooked = ~std::uint64_t{0};
    // One execution order's hook list: the walk reads `components` (packed pointers) and looks
    // at `entries`, index for index, only when something may have gone. `ready` says, index
    // for index, whether the component was active and enabled with the hook when last looked
    // at; it holds while the activity count is still `readyAt`, so an unchanged frame reads
    // neither the components it skips nor the objects of those it calls.
    struct Bucket {
        std::vector<Component*> components;
        std::vector<Entry> entries;
        std::vector<std::uint8_t> ready;
        std::uint64_t readyAt = kNeverLooked;
    };
    struct Schedule {
        std::map<int, Bucket> orders;
        // No entry is of a component freed before this many were (m_componentsGone): while none
        // goes, the hooks run without looking at each entry's liveness flag.
        std::uint64_t clearedUpTo = 0;
    };

    void RunFirstFrames();
    // `forcedSteps`: a recorded frame's step count, run whatever the accumulator holds.
    void RunPhysics(std::optional<int> forcedSteps);
    // Drops the entries of freed components and of classes without the hook, in both lists.
    static void PruneBucket(Bucket& bucket, std::uint8_t bit);
    void RunHook(Schedule& schedule, std::uint8_t bit, void (Component::*hook)(), const char* name);
    void Enlist(Component& component);
    void RunDestroyQueue();

    // First, so it outlives every member that might still reach a service while it goes.
    EngineStateStore m_states;
    EngineConfig m_config;
    Time m_time;
    std::unique_ptr<SceneManager> m_scenes;
    RoutineScheduler m_routines;
    std::vector<std::unique_ptr<EngineModule>> m_modules;
    std::vector<Entry> m_pendingFirstFrame;
    std::vector<Entry> m_waitingFirstFrame; // created inactive: pending once active
    std::uint64_t m_activationsSeen = 0;
    static inline std::uint64_t s_activations = 0;
    static inline std::uint64_t s_activityChanges = 0;
    Schedule m_physicsHooks;
    Schedule m_frameHooks;
    Schedule m_afterFrameHooks;
    Schedule m_guiHooks;
    std::vector<Ref<SceneObject>> m_destroyObjects;
    std::vector<std::pair<double, Ref<SceneObject>>> m_delayedDestroy;
    std::vector<Ref<Component>> m_destroyComponents;
    double m_physicsAccumulator = 0.0;
    std::int64_t m_physicsSteps = 0;
    FrameTime m_lastFrame;
    FrameClock* m_frameClock = nullptr;
    std::size_t m_liveComponents = 0;
    std::uint64_t m_componentsGone = 0;
    std::uint64_t m_nextSequence = 1;
    bool m_quitRequested = false;
    bool m_quitDone = false;
    Engine* m_previous = nullptr;
    std::uint64_t m_serial = 0;
};

template <class T>
T& Engine::AddModule(std::unique_ptr<T> module) {
    T& ref = *module;
    m_modules.push_back(std::move(module));
    return ref;
}

template <class T>
T* Engine::GetModule() const {
    for (const auto& m : m_modules) {
        if (auto* t = dynamic_cast<T*>(m.get())) {
            return t;
        }
    }
    return nullptr;
}

std::string DescribeException(std::exception_ptr error);
void LogHookException(const Component& component, const char* hook, std::exception_ptr error);

template <class F>
void Engine::Guard(Component& component, const char* hook, F&& call) {
    try {
        call();
    } catch (...) {
        LogHookException(component, hook, std::current_exception());
    }
}

} // namespace varo
