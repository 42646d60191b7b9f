/*
 * Names the level's two skins and lists them, with the _Count end marker, as name-number pairs.
 */
#pragma once

#include "platform/FieldCodec.h"

#include <span>

namespace varo {

// The level's visual skins.
enum class VaroSkin { Wind = 0, Mossy = 1, _Count = 2 };

inline std::span<const EnumEntry> DescribeEnum(VaroSkin) {
    static const EnumEntry entries[] = {{"Wind", 0}, {"Mossy", 1}, {"_Count", 2}};
    return entries;
}

} // namespace varo
