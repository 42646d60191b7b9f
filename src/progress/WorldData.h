#pragma once

#include "progress/CollectiblesRecords.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace varo {

// What a finished level leaves for the world map across the scene change: the level's name and
// the pick-ups collected in it, plus the chains of levels reached from other levels. The map's
// manager applies it when the map loads; it lives below the map so the end of a level, the scene
// loading and the pick-ups can reach it. A new engine starts with none of it.
class WorldData {
public:
    // The slot the data belongs to (-1: none yet).
    std::int32_t slot = -1;

    static inline std::string levelFinished;
    // Unset until a level end hands its pick-ups over.
    static inline std::optional<std::vector<CollectiblesData>> cubes;

    // Clears the finished level and its pick-ups, unless no slot was ever recorded.
    void Reset();

    // The record, once created (none before the first map load or level end).
    static WorldData* Datas();
    static WorldData& CreateDatas();

    // Chained scene name -> the level that launched it.
    static std::map<std::string, std::string>& DataOverwrite();
    // `dataToTest` was reached from the level `dataToApply` (the first record for a name stays).
    static void SetDatasoverwrite(const std::string& dataToApply, const std::string& dataToTest);
    // The level a pick-up of `data` counts for: its launching level when it was chained.
    static std::string GetLevelNameProtection(const std::string& data);
    // The end of a level: records the finished scene (as its launching level when chained) and
    // the slot it was played in.
    static void SetDatas(const std::string& data);
    static void SetCubeToRegister(std::vector<CollectiblesData> collected);
};

} // namespace varo
