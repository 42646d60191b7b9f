#include "platform/EngineStateStore.h"

#include <atomic>

namespace varo {

std::size_t EngineStateStore::NextTypeIndex() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void EngineStateStore::Clear() {
    while (!m_made.empty()) {
        const std::size_t index = m_made.back();
        m_made.pop_back();
        // Out of the table first, so a destructor that asks for this state gets a fresh one.
        std::unique_ptr<Slot> doomed = std::move(m_slots[index]);
        doomed.reset();
    }
}

} // namespace varo
