/*
 * Holds the finished level's name here and its records in WorldData, with Set and Clear changing
 * both together. Adding the records to a save leaves them in place.
 */
#include "progress/FinishedLevelPickups.h"

#include "platform/StaticState.h"
#include "progress/VaroSave.h"
#include "progress/WorldData.h"

namespace varo {

std::string FinishedLevelPickups::s_levelName;
const bool FinishedLevelPickups::s_resetHook = StaticState::OnReset([] { Clear(); });

void FinishedLevelPickups::Set(std::string a_levelName, std::vector<CollectiblesData> a_pickups) {
    s_levelName = std::move(a_levelName);
    WorldData::SetCubeToRegister(std::move(a_pickups));
}

// Reset leaves no list at all, which differs from the empty list of a level finished without
// pick-ups.
void FinishedLevelPickups::Clear() {
    s_levelName.clear();
    WorldData::cubes.reset();
}

const std::optional<std::vector<CollectiblesData>>& FinishedLevelPickups::Pickups() {
    return WorldData::cubes;
}

void FinishedLevelPickups::AddTo(VaroSave& a_save) {
    if (!WorldData::cubes) {
        return;
    }
    for (const CollectiblesData& pickup : *WorldData::cubes) {
        a_save.AddCollectibles(pickup);
    }
}

} // namespace varo
