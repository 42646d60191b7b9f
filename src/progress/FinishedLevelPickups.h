#pragma once

#include "progress/CollectiblesRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace varo {

class VaroSave;

// What the level just finished hands the world map across the scene change: its name and the
// records of the pick-ups collected in it, kept in WorldData (the map's side of the hand-over).
// The map adds them to the slot when it loads; adding again later counts nothing twice, since
// the slot keeps each record once.
class FinishedLevelPickups {
public:
    static void Set(std::string a_levelName, std::vector<CollectiblesData> a_pickups);
    static void Clear();
    static const std::string& LevelName() { return s_levelName; }
    // None until a level has finished.
    static const std::optional<std::vector<CollectiblesData>>& Pickups();
    // Adds every reported pick-up to the slot in play.
    static void AddTo(VaroSave& a_save);

private:
    static std::string s_levelName;
    static const bool s_resetHook;
};

} // namespace varo
