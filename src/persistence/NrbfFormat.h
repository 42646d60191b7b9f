#pragma once

#include <cstdint>

// Record kinds and fixed numbers of the stream format, shared by the writer and the reader.
namespace varo::nrbf {

enum class RecordType : std::uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

enum class BinaryArrayType : std::uint8_t {
    Single = 0,
    Jagged = 1,
    Rectangular = 2,
    SingleOffset = 3,
    JaggedOffset = 4,
    RectangularOffset = 5,
};

inline constexpr std::int32_t kRootId = 1;
inline constexpr std::int32_t kNoHeaderId = -1;
inline constexpr std::int32_t kMajorVersion = 1;
inline constexpr std::int32_t kMinorVersion = 0;

// The single member of an enumeration's value object, and the members of the generic list class.
inline constexpr const char* kEnumValueMember = "value__";
inline constexpr const char* kListItemsMember = "_items";
inline constexpr const char* kListSizeMember = "_size";
inline constexpr const char* kListVersionMember = "_version";

} // namespace varo::nrbf
