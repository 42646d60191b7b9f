#pragma once

#include "platform/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace varo {

class SceneObject;
class Transform;
class Collider;
struct Contact;
class Routine;

// A handle to a started routine, for stopping it.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Behaviour attached to a scene object. The engine calls the hooks below in the frame order of
// Engine.h; a component receives only the hooks it overrides. A disabled component, or one on an
// inactive object, gets no frame, physics, contact or interface call.
class Component : public Trackable {
public:
    Component();
    virtual ~Component();

    SceneObject& Object() const { return *m_object; }
    Transform& GetTransform() const;

    // The registered name, else the class name without namespace.
    std::string_view TypeName() const;

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool IsCreated() const { return m_created; }
    // True from the moment destruction was asked for (it takes effect at the end of the frame).
    bool IsDestroyed() const;

    template <class T>
    T* GetComponent() const;

    // Timed routines belong to this component: they stop when it is disabled or destroyed.
    // A started routine runs at once up to its first wait.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();
    // Calls `call` after `delay` seconds of game time, then every `every` seconds (never, if <= 0).
    RoutineHandle InvokeRepeating(std::function<void()> call, float delay, float every);
    RoutineHandle Invoke(std::function<void()> call, float delay);

    // Lifecycle hooks, called by the engine.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnPhysicsStep() { m_missingHooks |= kHookPhysics; }
    virtual void OnFrame() { m_missingHooks |= kHookFrame; }
    virtual void OnAfterFrame() { m_missingHooks |= kHookAfterFrame; }
    virtual void OnGui() { m_missingHooks |= kHookGui; }
    virtual void OnDestroy() {}
    virtual void OnQuit() {}
    virtual void OnTriggerEnter(Collider& /*other*/) { m_missingEventHooks |= kHookTriggerEnter; }
    virtual void OnTriggerStay(Collider& /*other*/) { m_missingEventHooks |= kHookTriggerStay; }
    virtual void OnTriggerExit(Collider& /*other*/) { m_missingEventHooks |= kHookTriggerExit; }
    virtual void OnContactEnter(const Contact& /*contact*/) { m_missingEventHooks |= kHookContactEnter; }
    virtual void OnContactStay(const Contact& /*contact*/) { m_missingEventHooks |= kHookContactStay; }
    virtual void OnContactExit(const Contact& /*contact*/) { m_missingEventHooks |= kHookContactExit; }

    // Bits of the per-frame hooks the class leaves to the base: set when a component is made by
    // type (kFrameHooksLeftBy), else on the first call. Known at once, a component waiting on a
    // hidden object leaves the frame schedules before it ever runs.
    static constexpr std::uint8_t kHookPhysics = 1;
    static constexpr std::uint8_t kHookFrame = 2;
    static constexpr std::uint8_t kHookAfterFrame = 4;
    static constexpr std::uint8_t kHookGui = 8;
    std::uint8_t MissingHooks() const { return m_missingHooks; }
    // The same for the trigger and contact hooks, so physics events skip classes without them.
    static constexpr std::uint8_t kHookTriggerEnter = 1;
    static constexpr std::uint8_t kHookTriggerStay = 2;
    static constexpr std::uint8_t kHookTriggerExit = 4;
    static constexpr std::uint8_t kHookContactEnter = 8;
    static constexpr std::uint8_t kHookContactStay = 16;
    static constexpr std::uint8_t kHookContactExit = 32;
    std::uint8_t MissingEventHooks() const { return m_missingEventHooks; }

    std::uint64_t CreationSequence() const { return m_sequence; }
    int ExecutionOrder() const { return m_executionOrder; }

    // The scene or template file this component was read from (empty when made in code); errors
    // in its hooks name it.
    const std::string& DataFile() const;
    void SetDataFile(std::string file);

private:
    friend class SceneObject;
    friend class Engine;
    friend class RoutineScheduler;
    friend class TypeRegistry;

    SceneObject* m_object = nullptr;
    std::uint64_t m_sequence = 0;
    int m_executionOrder = 0;
    std::uint32_t m_routineCount = 0;
    bool m_enabled = true;
    bool m_created = false;
    bool m_enabledCalled = false; // OnEnable ran and OnDisable has not yet
    bool m_firstFrameDone = false;
    bool m_destroyPending = false;
    bool m_destroyedHookDone = false;
    std::uint8_t m_missingHooks = 0;
    std::uint8_t m_missingEventHooks = 0;
    // Interned: a level's components share a handful of file names, and the hook walk reads
    // every component, so the name stays out of line.
    const std::string* m_dataFile = nullptr;
};

namespace detail {
// A hook is left to the base when naming it on `T` gives the base's own member; a class that
// declares it (public or not) has a hook of its own.
template <class T>
concept LeavesPhysicsStep = requires {
    requires std::is_same_v<decltype(&T::OnPhysicsStep), void (Component::*)()>;
};
template <class T>
concept LeavesFrame = requires {
    requires std::is_same_v<decltype(&T::OnFrame), void (Component::*)()>;
};
template <class T>
concept LeavesAfterFrame = requires {
    requires std::is_same_v<decltype(&T::OnAfterFrame), void (Component::*)()>;
};
template <class T>
concept LeavesGui = requires {
    requires std::is_same_v<decltype(&T::OnGui), void (Component::*)()>;
};
} // namespace detail

// The per-frame hooks class `T` leaves to the base, as `Component::MissingHooks` bits.
template <class T>
inline constexpr std::uint8_t kFrameHooksLeftBy =
    static_cast<std::uint8_t>((detail::LeavesPhysicsStep<T> ? Component::kHookPhysics : 0) |
                              (detail::LeavesFrame<T> ? Component::kHookFrame : 0) |
                              (detail::LeavesAfterFrame<T> ? Component::kHookAfterFrame : 0) |
                              (detail::LeavesGui<T> ? Component::kHookGui : 0));

} // namespace varo

#include "platform/SceneObject.h"

namespace varo {
template <class T>
T* Component::GetComponent() const {
    return m_object->GetComponent<T>();
}
} // namespace varo
