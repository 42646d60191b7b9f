#include "platform/BlockPool.h"

#include "platform/Component.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace varo::test {
namespace {

// Live blocks of every size never overlap, keep what was written to them, and are aligned for
// any object; a freed block comes back for its own size only.
TEST(BlockPool, BlocksOfMixedSizesStayApartAndAreReusedBySize) {
    struct Block {
        unsigned char* bytes;
        std::size_t size;
    };
    std::vector<Block> live;
    for (int round = 0; round < 3; ++round) {
        for (std::size_t size : {1u, 8u, 16u, 17u, 72u, 80u, 250u, 1024u, 1025u, 5000u}) {
            auto* bytes = static_cast<unsigned char*>(BlockPool::Allocate(size));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(bytes) % alignof(std::max_align_t), 0u) << size;
            std::memset(bytes, static_cast<int>(live.size() & 0xff), size);
            live.push_back({bytes, size});
        }
    }
    for (std::size_t i = 0; i < live.size(); ++i) {
        for (std::size_t b = 0; b < live[i].size; ++b) {
            ASSERT_EQ(live[i].bytes[b], static_cast<unsigned char>(i & 0xff)) << "block " << i;
        }
    }
    void* freed = live[4].bytes; // 72 bytes
    BlockPool::Free(freed, 72);
    void* other = BlockPool::Allocate(40);
    EXPECT_NE(other, freed);
    void* same = BlockPool::Allocate(70); // the same size class
    EXPECT_EQ(same, freed);
    BlockPool::Free(other, 40);
    live[4].bytes = static_cast<unsigned char*>(same);
    for (const Block& block : live) {
        BlockPool::Free(block.bytes, block.size);
    }
}

class SmallPart : public Component {};
class LargePart : public Component {
public:
    unsigned char payload[300] = {};
};

// A component deleted through its base gives its block back under the size of its own class,
// so the block is handed out again for that size and not for the base's.
TEST(BlockPool, ComponentsGoBackUnderTheirOwnClassSize) {
    for (std::size_t size : {sizeof(SmallPart), sizeof(LargePart)}) {
        std::unique_ptr<Component> part;
        if (size == sizeof(LargePart)) {
            part = std::make_unique<LargePart>();
        } else {
            part = std::make_unique<SmallPart>();
        }
        void* where = part.get();
        part.reset();
        void* again = BlockPool::Allocate(size);
        EXPECT_EQ(again, where) << size;
        BlockPool::Free(again, size);
    }
}

} // namespace
} // namespace varo::test
