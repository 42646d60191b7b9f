#include "platform/BlockPool.h"

#include <array>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define VARO_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VARO_POOL_POISONS 1
#endif
#endif
#ifdef VARO_POOL_POISONS
#include <sanitizer/asan_interface.h>
#endif

namespace varo {

namespace {

class Pools {
public:
    void* Allocate(std::size_t size) {
        const std::size_t sizeClass = ClassOf(size);
        const std::lock_guard lock(m_guard);
        Node*& free = m_free[sizeClass];
        if (free != nullptr) {
            Node* node = free;
            Unpoison(node, BlockBytes(sizeClass));
            free = node->next;
            return node;
        }
        // Each size has slabs of its own, so blocks of one kind made in a row lie in a row: a walk
        // over many components strides over components only.
        const std::size_t block = BlockBytes(sizeClass);
        Slab& slab = m_slabs[sizeClass];
        if (slab.left < block) {
            // The tail of the last slab stays unused: it is small beside the slab.
            m_owned.push_back(static_cast<std::byte*>(::operator new(kSlabBytes)));
            slab.next = m_owned.back();
            slab.left = kSlabBytes;
        }
        void* carved = slab.next;
        slab.next += block;
        slab.left -= block;
        return carved;
    }

    void Free(void* block, std::size_t size) noexcept {
        auto* node = static_cast<Node*>(block);
        const std::size_t sizeClass = ClassOf(size);
        const std::lock_guard lock(m_guard);
        Node*& free = m_free[sizeClass];
        node->next = free;
        free = node;
        // Under the address checker a freed block stays unreadable until it is handed out again,
        // so a use after free is still caught.
        Poison(node, BlockBytes(sizeClass));
    }

private:
    struct Node {
        Node* next;
    };
    static constexpr std::size_t kSlabBytes = std::size_t{64} * 1024;
    static constexpr std::size_t kClasses = BlockPool::kLargest / BlockPool::kGranule;

    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / BlockPool::kGranule; }
    static std::size_t BlockBytes(std::size_t sizeClass) { return (sizeClass + 1) * BlockPool::kGranule; }
#ifdef VARO_POOL_POISONS
    static void Poison(void* block, std::size_t bytes) {
        ASAN_POISON_MEMORY_REGION(block, bytes);
    }
    static void Unpoison(void* block, std::size_t bytes) {
        ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    }
#else
    static void Poison(void* /*block*/, std::size_t /*bytes*/) {}
    static void Unpoison(void* /*block*/, std::size_t /*bytes*/) {}
#endif

    std::mutex m_guard;
    std::array<Node*, kClasses> m_free{};
    struct Slab {
        std::byte* next = nullptr;
        std::size_t left = 0;
    };
    std::array<Slab, kClasses> m_slabs{};
    std::vector<std::byte*> m_owned; // every slab, kept for the life of the process
};

// Never destroyed: objects held by other statics may be freed at exit.
Pools& Shared() {
    static auto& pools = *new Pools();
    return pools;
}

} // namespace

void* BlockPool::Allocate(std::size_t size) {
    if (size > kLargest) {
        return ::operator new(size);
    }
    return Shared().Allocate(size);
}

void BlockPool::Free(void* block, std::size_t size) noexcept {
    if (block == nullptr) {
        return;
    }
    if (size > kLargest) {
        // Unsized: not every compiler offers the sized form by default.
        ::operator delete(block);
        return;
    }
    Shared().Free(block, size);
}

} // namespace varo
