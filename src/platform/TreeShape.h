#pragma once

#include <cstdint>

namespace varo {

// Counts changes to the shape of the object tree that no activity change shows: a child
// added, removed or moved to another parent, a component added to or removed from an object.
// Code that keeps what it found in the tree between frames compares the count to learn
// whether that may still hold (enabled flags, activity and destruction requests are counted by
// Engine::NoteActivityChange).
class TreeShape {
public:
    static void NoteChange() { ++s_changes; }
    static std::uint64_t Changes() { return s_changes; }

private:
    static inline std::uint64_t s_changes = 0;
};

} // namespace varo
