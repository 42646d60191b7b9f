#pragma once

#include "persistence/NrbfResult.h"
#include "persistence/NrbfValue.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace varo {

// Decodes one binary serialization stream into an object graph.
//
// Accepts the record kinds a standard writer may choose: class records with or without member
// types (without types, members take the types of an earlier typed record of the same class, and
// `value__`, `_size` and `_version` are Int32), repeated classes by id, strings inline or by
// reference, references ahead of the record they name, the three null records, and the four array
// records (single dimension). Classes are told apart by name only; library names are not checked.
// Reading stops at the end record; bytes after it are ignored.
//
// A generic list object becomes an NrbfList of its first `_size` items, a value object with the
// single member `value__` an NrbfEnum.
//
// Hostile input gives an error naming what is wrong and the byte offset, never a crash: every
// length and count is checked against the bytes left before anything is allocated, what the graph
// may expand to is bounded by the stream's size, nesting is bounded, and references to unknown ids
// and reference cycles are refused.
class NrbfReader {
public:
    // Deepest nesting of records, and of objects reached by references, that a stream may have.
    static constexpr int kMaxDepth = 64;

    static NrbfResult<NrbfValue> Read(std::span<const std::uint8_t> bytes);
};

} // namespace varo
