#include "platform/Ref.h"

#include "platform/BlockPool.h"

#include <cstddef>

namespace varo {

namespace {

// Liveness flags are made and dropped with every object; from the pool, they lie apart from the
// objects they track (a size of their own), so walks over components stride over components.
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>& /*other*/) {} // NOLINT: rebinding is implicit

    T* allocate(std::size_t n) { return static_cast<T*>(BlockPool::Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) { BlockPool::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>& /*other*/) const {
        return true;
    }
};

} // namespace

Trackable::Trackable() : m_lifetime(std::allocate_shared<Lifetime>(PoolAllocator<Lifetime>())) {}

} // namespace varo
