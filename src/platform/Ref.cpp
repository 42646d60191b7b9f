#include "platform/Ref.h"

#include <cstddef>
#include <mutex>
#include <new>
#include <vector>

namespace varo {

namespace {

// Fixed-size blocks carved from large slabs, reused through a free list. Liveness flags are
// made and dropped with every object, and allocated beside them they would double the
// distance between one component and the next.
class LifetimePool {
public:
    static constexpr std::size_t kBlock = 32;

    void* Allocate() {
        const std::lock_guard lock(m_guard);
        if (m_free != nullptr) {
            Node* node = m_free;
            m_free = node->next;
            return node;
        }
        if (m_used == kSlabBlocks) {
            m_slabs.push_back(static_cast<std::byte*>(::operator new(kSlabBlocks* kBlock)));
            m_used = 0;
        }
        return m_slabs.back() + kBlock * m_used++;
    }

    void Free(void* block) {
        const std::lock_guard lock(m_guard);
        auto* node = static_cast<Node*>(block);
        node->next = m_free;
        m_free = node;
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kSlabBlocks = 4096;

    std::mutex m_guard;
    std::vector<std::byte*> m_slabs;
    std::size_t m_used = kSlabBlocks;
    Node* m_free = nullptr;
};

// Never destroyed: handles held by other statics may let go of their flags at exit.
LifetimePool& Pool() {
    static auto& pool = *new LifetimePool();
    return pool;
}

template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>& /*other*/) {} // NOLINT: rebinding is implicit

    T* allocate(std::size_t n) {
        if (n * sizeof(T) <= LifetimePool::kBlock && alignof(T) <= alignof(std::max_align_t)) {
            return static_cast<T*>(Pool().Allocate());
        }
        return static_cast<T*>(::operator new(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) {
        if (n * sizeof(T) <= LifetimePool::kBlock && alignof(T) <= alignof(std::max_align_t)) {
            Pool().Free(p);
            return;
        }
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const PoolAllocator<U>& /*other*/) const {
        return true;
    }
};

} // namespace

Trackable::Trackable() : m_lifetime(std::allocate_shared<Lifetime>(PoolAllocator<Lifetime>())) {}

} // namespace varo
