#pragma once

#include "platform/FieldCodec.h"

#include <cstdint>
#include <span>

namespace varo {

// The kind of the content scene shown next to the root scene. The values are flags of the saved
// data's era; nothing tests single bits (AutoScroll holds the bits of Intro and Cinematics), so
// every comparison takes the whole value.
enum class VaroLevelState : std::int32_t {
    None = 0,
    MainMenu = 1,
    WorldMap = 2,
    Level = 4,
    SplashScreen = 8,
    Intro = 16,
    Cinematics = 32,
    AutoScroll = 48,
};

inline std::span<const EnumEntry> DescribeEnum(VaroLevelState) {
    static const EnumEntry entries[] = {{"None", 0},        {"MainMenu", 1},     {"WorldMap", 2},
                                        {"Level", 4},       {"SplashScreen", 8}, {"Intro", 16},
                                        {"Cinematics", 32}, {"AutoScroll", 48}};
    return entries;
}

} // namespace varo
