#pragma once

#include "platform/Engine.h"
#include "platform/Ref.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace varo {

// How a single instance is found and what a second one does. Each game singleton states its own.
struct SingletonRules {
    enum class Duplicate : std::uint8_t {
        StayUnrecorded,  // a second instance lives on, never recorded
        RemoveObject,    // a second instance destroys its scene object
        RemoveComponent, // a second instance destroys itself, its object stays
    };
    // When nothing is recorded, look through the loaded scenes (active objects only).
    bool scanScenes = false;
    // An instance whose destruction was asked for counts as gone at once.
    bool skipDying = false;
    Duplicate duplicate = Duplicate::StayUnrecorded;
};

// The one instance of a component type in the running engine, behind a type's static accessor
// (`Single()`, `single()`, `instance()`).
//
// A found instance is kept as a weak handle until it goes away, so the per-frame lookups cost a
// liveness check. A scan that found nothing is remembered until an instance claims or releases
// the place, or the frame or the engine changes, so a scene without the instance is scanned at
// most once a frame. Handles read empty once the engine that made their target is gone, so a new
// engine starts with nothing recorded.
template <class T, SingletonRules Rules = SingletonRules{}>
class SceneSingleton {
public:
    // The instance, or nullptr.
    T* Get() {
        if (T* cached = Live(m_instance.Get())) {
            return cached;
        }
        if constexpr (Rules.scanScenes) {
            return Scan();
        } else {
            return nullptr;
        }
    }

    // Like Get, but makes the instance with `create` when there is none.
    T* GetOrCreate(const std::function<T*()>& create) {
        if (T* found = Get()) {
            return found;
        }
        Record(create());
        return m_instance.Get();
    }

    // Called by an instance when it is created. True when it is now the recorded instance; a
    // duplicate follows the rules (and is remembered so scans skip it).
    bool Claim(T& self) {
        T* current = Live(m_instance.Get());
        if (current == nullptr || current == &self) {
            Record(&self);
            return true;
        }
        m_refused.emplace_back(&self);
        if constexpr (Rules.duplicate == SingletonRules::Duplicate::RemoveObject) {
            SceneObject::Destroy(&self.Object());
        } else if constexpr (Rules.duplicate == SingletonRules::Duplicate::RemoveComponent) {
            SceneObject::Destroy(&self);
        }
        return false;
    }

    // Called by an instance when it goes away: it stops being the recorded one.
    void Release(const T& self) {
        if (m_instance.Get() == &self) {
            m_instance.Reset();
        }
        m_scanMiss = {};
    }

    // Records `instance` (nullptr forgets the current one).
    void Record(T* instance) {
        m_instance.Reset(instance);
        m_scanMiss = {};
    }

    bool IsRecorded(const T& self) const { return m_instance.Get() == &self; }

private:
    struct Miss {
        std::uint64_t engine = 0;
        std::int64_t frame = -1;
    };

    static T* Live(T* instance) {
        if constexpr (Rules.skipDying) {
            if (instance != nullptr && instance->IsDestroyed()) {
                return nullptr;
            }
        }
        return instance;
    }

    bool Refused(const T* candidate) {
        std::erase_if(m_refused, [](const Ref<T>& r) { return !r; });
        return std::any_of(m_refused.begin(), m_refused.end(),
                           [candidate](const Ref<T>& r) { return r.Get() == candidate; });
    }

    T* Scan() {
        Engine* engine = Engine::CurrentOrNull();
        if (engine == nullptr) {
            return nullptr;
        }
        const Miss now{engine->Serial(), engine->GetTime().frameCount};
        if (m_scanMiss.engine == now.engine && m_scanMiss.frame == now.frame) {
            return nullptr;
        }
        for (T* candidate : engine->Scenes().template FindObjectsOfType<T>()) {
            if (Live(candidate) != nullptr && !Refused(candidate)) {
                m_instance.Reset(candidate);
                return candidate;
            }
        }
        m_scanMiss = now;
        return nullptr;
    }

    Ref<T> m_instance;
    std::vector<Ref<T>> m_refused;
    Miss m_scanMiss;
};

} // namespace varo
