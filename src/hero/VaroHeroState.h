#pragma once

#include "platform/FieldCodec.h"

#include <cstdint>
#include <span>

namespace varo {

// What the hero's power handling is doing: nothing special, frozen by an instant stop, aiming a
// teleport, or dead (from the first step of the death routine until the next set-up).
enum class VaroHeroState : std::int32_t { None = 0, InstantStop = 1, SetupTeleport = 2, Dead = 3 };

inline std::span<const EnumEntry> DescribeEnum(VaroHeroState) {
    static const EnumEntry entries[] = {{"None", 0}, {"InstantStop", 1}, {"SetupTeleport", 2}, {"Dead", 3}};
    return entries;
}

// The state's name as the logs print it ("None", "InstantStop" ...).
inline const char* VaroHeroStateName(VaroHeroState state) {
    for (const EnumEntry& entry : DescribeEnum(state)) {
        if (entry.value == static_cast<int>(state)) {
            return entry.name;
        }
    }
    return "?";
}

} // namespace varo
