#pragma once

#include "platform/FieldCodec.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace varo {

// The records of collected pick-ups and revealed clues that a save slot keeps. In the stream they
// are nested in the pick-up and clue components ("VaroCollectibles+CollectiblesData",
// "VaroClue+ClueData"); those components take them over as their nested names.

enum class VaroCollectiblesType : std::int32_t { Cube = 0, Clue = 1 };

inline std::span<const EnumEntry> DescribeEnum(VaroCollectiblesType) {
    static const EnumEntry entries[] = {{"Cube", 0}, {"Clue", 1}};
    return entries;
}

// The enumeration's class in the stream.
inline constexpr std::string_view NrbfClassName(VaroCollectiblesType) {
    return "VaroCollectibles+VaroCollectiblesType";
}

struct CollectiblesData {
    static constexpr std::string_view kNrbfClass = "VaroCollectibles+CollectiblesData";

    VaroCollectiblesType Type = VaroCollectiblesType::Cube;
    std::string LevelName;
    std::string CubeName;

    CollectiblesData() = default;
    CollectiblesData(VaroCollectiblesType a_type, std::string a_levelName, std::string a_cubeName)
        : Type(a_type), LevelName(std::move(a_levelName)), CubeName(std::move(a_cubeName)) {}

    // The same pick-up: same kind, level and object name.
    bool Equals(const CollectiblesData& other) const { return *this == other; }
    bool operator==(const CollectiblesData&) const = default;

    template <class F>
    static void Describe(F& f) {
        f.Field("Type", &CollectiblesData::Type)
            .Field("LevelName", &CollectiblesData::LevelName)
            .Field("CubeName", &CollectiblesData::CubeName);
    }
};

struct ClueData {
    static constexpr std::string_view kNrbfClass = "VaroClue+ClueData";

    std::string LevelName;
    std::string BoardName;
    std::string ClueName;

    ClueData() = default;
    ClueData(std::string a_levelName, std::string a_boardName, std::string a_clueName)
        : LevelName(std::move(a_levelName)), BoardName(std::move(a_boardName)),
          ClueName(std::move(a_clueName)) {}

    bool Equals(const ClueData& other) const { return *this == other; }
    bool operator==(const ClueData&) const = default;

    template <class F>
    static void Describe(F& f) {
        f.Field("LevelName", &ClueData::LevelName)
            .Field("BoardName", &ClueData::BoardName)
            .Field("ClueName", &ClueData::ClueName);
    }
};

} // namespace varo
