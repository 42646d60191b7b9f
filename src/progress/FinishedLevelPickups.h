#pragma once

#include "progress/CollectiblesRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace varo {

class VaroSave;

// What the level just finished hands the world map across the scene change: its name and the
// records of the pick-ups collected in it. The map adds them to the slot when it loads; adding
// again later counts nothing twice, since the slot keeps each record once.
class FinishedLevelPickups {
public:
    static void Set(std::string a_levelName, std::vector<CollectiblesData> a_pickups);
    static void Clear();
    static const std::string& LevelName() { return s_levelName; }
    // None until a level has finished.
    static const std::optional<std::vector<CollectiblesData>>& Pickups() { return s_pickups; }
    // Adds every reported pick-up to the slot in play.
    static void AddTo(VaroSave& a_save);

private:
    static std::string s_levelName;
    static std::optional<std::vector<CollectiblesData>> s_pickups;
    static const bool s_resetHook;
};

} // namespace varo
