#pragma once

#include "persistence/NrbfResult.h"
#include "persistence/NrbfValue.h"

#include <cstdint>
#include <vector>

namespace varo {

// Encodes an object graph as one binary serialization stream, laid out the way a standard writer
// of the format lays it out:
// - the header, then the root object's record (id 1), then the objects it refers to, breadth
//   first, each after a reference to it, then the end record;
// - a library record just before the first record that needs it;
// - the first instance of a class carries its member names and types, later ones refer to it;
// - a string is written where it first occurs and referred to after that;
// - an enumeration value held by a member of its own type is a nested value object with a
//   negative id; instances, lists and arrays are referred to and written later;
// - runs of null array entries collapse into one null record.
class NrbfWriter {
public:
    // The root is an instance, a list, an array, an enumeration value or a string. Fails when a
    // member's value does not fit its declared type or a list's capacity is below its count.
    static NrbfResult<std::vector<std::uint8_t>> Write(const NrbfValue& root);
};

} // namespace varo
