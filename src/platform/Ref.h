#pragma once

#include "platform/BlockPool.h"

#include <cstddef>
#include <memory>
#include <type_traits>

namespace varo {

// Shared liveness flag of a scene object or component; weak handles read it.
struct Lifetime {
    bool alive = true;
};

class Trackable {
public:
    // The flag comes from a pool of its own, away from the objects it tracks: walks over many
    // components then stride over components only.
    Trackable();
    Trackable(const Trackable&) = delete;
    Trackable& operator=(const Trackable&) = delete;

    const std::shared_ptr<Lifetime>& LifetimeToken() const { return m_lifetime; }

    // Scenes, scene objects and components are made and dropped by the thousand: they come
    // from the engine's block pool, so tearing a large scene down does not pay the general
    // allocator's merging of freed neighbours. (Deleted by their own class: a component
    // through its virtual destructor, which passes the size of the class made.)
    static void* operator new(std::size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { BlockPool::Free(block, size); }

protected:
    ~Trackable() { m_lifetime->alive = false; }
    void MarkDead() { m_lifetime->alive = false; }

private:
    std::shared_ptr<Lifetime> m_lifetime;
};

// A weak handle to a scene object or component. It reads as empty once its target is destroyed,
// so it may be kept across frames; a raw pointer from Get() must not outlive the current call.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}            // NOLINT: empty handle
    Ref(T* target) { Reset(target); } // NOLINT: handles are made from pointers freely

    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) { // NOLINT
        Reset(other.Get());
    }

    void Reset(T* target = nullptr) {
        m_target = target;
        m_lifetime = target ? target->LifetimeToken() : nullptr;
    }

    T* Get() const { return (m_lifetime && m_lifetime->alive) ? m_target : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    // True when the handle once pointed at something that is gone.
    bool IsStale() const { return m_lifetime && !m_lifetime->alive; }

private:
    T* m_target = nullptr;
    std::shared_ptr<Lifetime> m_lifetime;
};

} // namespace varo
