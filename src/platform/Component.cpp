/*
 * Carries a component through enabling, disabling and destruction, and ties its timed routines to
 * that life. SetEnabled pairs OnEnable with OnDisable through m_enabledCalled, then stops the
 * routines. Invoke and InvokeRepeating wrap a plain call in a coroutine and pass it to
 * StartRoutine, which hands it to the current engine's scheduler. The destructor and
 * StopAllRoutines also work when no engine is left.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/Routine.h"
#include "platform/TypeRegistry.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

namespace varo {

namespace {

std::string Demangle(const char* name) {
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                               std::free);
    std::string text = (status == 0 && out) ? out.get() : name;
    // The class name without its namespaces (template arguments keep theirs).
    const std::size_t templateStart = text.find('<');
    // The search runs leftwards from the '<', so "varo::Foo<varo::Bar>" becomes "Foo<varo::Bar>".
    // Without a '<' the whole name is searched.
    const std::size_t lastScope = text.rfind("::", templateStart);
    if (lastScope != std::string::npos) {
        text.erase(0, lastScope + 2);
    }
    return text;
}

// File names live as long as the program: a set's nodes never move, so components keep a
// pointer into it.
const std::string& InternFileName(std::string name) {
    static std::mutex guard;
    static auto& names = *new std::unordered_set<std::string>();
    const std::lock_guard lock(guard);
    return *names.insert(std::move(name)).first;
}

} // namespace

Component::Component() = default;

const std::string& Component::DataFile() const {
    static const std::string none;
    return m_dataFile ? *m_dataFile : none;
}

void Component::SetDataFile(std::string file) {
    m_dataFile = file.empty() ? nullptr : &InternFileName(std::move(file));
}

Component::~Component() {
    MarkDead();
    if (m_created) {
        if (Engine* engine = Engine::CurrentOrNull()) {
            engine->NoteComponentGone();
        }
    }
}

Transform& Component::GetTransform() const {
    return m_object->GetTransform();
}

std::string_view Component::TypeName() const {
    static std::unordered_map<std::type_index, std::string> names;
    const std::type_index type(typeid(*this));
    auto it = names.find(type);
    // A type's name is settled by the first call; registering the type later does not change it.
    if (it == names.end()) {
        const ComponentTypeInfo* info = TypeRegistry::Instance().Find(type);
        it = names.emplace(type, info ? info->name : Demangle(typeid(*this).name())).first;
    }
    return it->second;
}

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_object != nullptr && !IsDestroyed() && m_object->ActiveInHierarchy();
}

bool Component::IsDestroyed() const {
    return m_destroyPending || m_object == nullptr || m_object->IsDestroyed();
}

void Component::SetEnabled(bool enabled) {
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    // RunHook compares the activity count to decide whether its cached ready flags still hold, and
    // RunFirstFrames looks at waiting components again only after an activation.
    Engine::NoteActivityChange();
    if (enabled) {
        Engine::NoteActivation();
    }
    if (m_object == nullptr || !m_object->ActiveInHierarchy() || !m_created) {
        return;
    }
    // The mark is set before the hook runs, so an OnEnable that calls SetEnabled(false) still gets
    // its matching OnDisable.
    if (enabled && !m_enabledCalled) {
        m_enabledCalled = true;
        Engine::Guard(*this, "OnEnable", [&] { OnEnable(); });
    } else if (!enabled && m_enabledCalled) {
        m_enabledCalled = false;
        Engine::Guard(*this, "OnDisable", [&] { OnDisable(); });
        StopAllRoutines();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!IsActiveAndEnabled()) {
        // A routine cannot run on an inactive component; it would be stopped at once.
        return {};
    }
    return {Engine::Current().Routines().Start(*this, std::move(routine))};
}

void Component::StopRoutine(RoutineHandle handle) {
    // A refused StartRoutine returns id 0, which is ignored here.
    if (handle) {
        Engine::Current().Routines().Stop(handle.id);
    }
}

void Component::StopAllRoutines() {
    // The count spares the scheduler a search; RunDestroyQueue comes here twice for a component.
    if (m_routineCount == 0) {
        return;
    }
    if (Engine* engine = Engine::CurrentOrNull()) {
        engine->Routines().StopAll(*this);
    }
}

namespace {
// The callback is taken by value because the coroutine outlives its caller. With delay 2 and every
// 0.5 it waits 2 seconds, calls, then waits 0.5 before each further call; with every 0 it calls
// once and ends.
Routine RepeatRoutine(std::function<void()> call, float delay, float every) {
    if (delay > 0.0f) {
        co_await WaitSeconds{delay};
    }
    call();
    while (every > 0.0f) {
        co_await WaitSeconds{every};
        call();
    }
}
Routine DelayRoutine(std::function<void()> call, float delay) {
    co_await WaitSeconds{delay};
    call();
}
} // namespace

RoutineHandle Component::InvokeRepeating(std::function<void()> call, float delay, float every) {
    // On an inactive component the handle is empty and the callback never runs.
    return StartRoutine(RepeatRoutine(std::move(call), delay, every));
}

RoutineHandle Component::Invoke(std::function<void()> call, float delay) {
    return StartRoutine(DelayRoutine(std::move(call), delay));
}

} // namespace varo
