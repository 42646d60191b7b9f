#pragma once

#include <cstddef>

namespace varo {

// Small blocks for the engine's own many objects (scene objects, components, liveness flags),
// carved from large slabs and kept on one free list per size. Dropping a scene of many objects
// then costs a push per block, instead of the general allocator merging each freed block with
// its neighbours; the next scene reuses the blocks. Blocks above kLargest go to the general
// allocator. Safe to use from any thread.
class BlockPool {
public:
    static constexpr std::size_t kGranule = 16;
    static constexpr std::size_t kLargest = 1024;

    static void* Allocate(std::size_t size);
    // `size` is the one the block was allocated with.
    static void Free(void* block, std::size_t size) noexcept;
};

} // namespace varo
