#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace varo {

// Holds one object of each state type asked for: made (value-initialised) on first use, destroyed
// with the store in the reverse order of making. A type's slot is found by index, so a lookup
// costs no more than a vector access.
class EngineStateStore {
public:
    EngineStateStore() = default;
    ~EngineStateStore() { Clear(); }
    EngineStateStore(const EngineStateStore&) = delete;
    EngineStateStore& operator=(const EngineStateStore&) = delete;

    template <class T>
    T& Get();
    // True once `T` has been made (and not cleared since).
    template <class T>
    bool Has() const;
    // Destroys every object, newest first. A destructor may make another state; that one goes too.
    void Clear();

private:
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class T>
    struct Box final : Slot {
        T value{};
    };

    static std::size_t NextTypeIndex();
    template <class T>
    static std::size_t TypeIndex() {
        static const std::size_t index = NextTypeIndex();
        return index;
    }

    std::vector<std::unique_ptr<Slot>> m_slots; // by type index
    std::vector<std::size_t> m_made;            // type indices in the order they were made
};

template <class T>
T& EngineStateStore::Get() {
    const std::size_t index = TypeIndex<T>();
    if (index < m_slots.size() && m_slots[index]) {
        return static_cast<Box<T>&>(*m_slots[index]).value;
    }
    // Made before it is stored: a state's constructor may ask for another state and grow the table.
    auto box = std::make_unique<Box<T>>();
    T& value = box->value;
    if (index >= m_slots.size()) {
        m_slots.resize(index + 1);
    }
    m_slots[index] = std::move(box);
    m_made.push_back(index);
    return value;
}

template <class T>
bool EngineStateStore::Has() const {
    const std::size_t index = TypeIndex<T>();
    return index < m_slots.size() && m_slots[index] != nullptr;
}

} // namespace varo
