#pragma once

#include "platform/FieldCodec.h"

#include <cstdint>
#include <span>

namespace varo {

// The device the player used last; the interface navigates and draws its glyphs for it.
enum class InputDevice : std::int32_t { Keyboard = 0, Mouse = 1, Pad = 2, Touch = 3 };

inline std::span<const EnumEntry> DescribeEnum(InputDevice) {
    static const EnumEntry entries[] = {{"Keyboard", 0}, {"Mouse", 1}, {"Pad", 2}, {"Touch", 3}};
    return entries;
}

} // namespace varo
