#include "progress/FinishedLevelPickups.h"

#include "platform/StaticState.h"
#include "progress/VaroSave.h"

namespace varo {

std::string FinishedLevelPickups::s_levelName;
std::optional<std::vector<CollectiblesData>> FinishedLevelPickups::s_pickups;
const bool FinishedLevelPickups::s_resetHook = StaticState::OnReset([] { Clear(); });

void FinishedLevelPickups::Set(std::string a_levelName, std::vector<CollectiblesData> a_pickups) {
    s_levelName = std::move(a_levelName);
    s_pickups = std::move(a_pickups);
}

void FinishedLevelPickups::Clear() {
    s_levelName.clear();
    s_pickups.reset();
}

void FinishedLevelPickups::AddTo(VaroSave& a_save) {
    if (!s_pickups) {
        return;
    }
    for (const CollectiblesData& pickup : *s_pickups) {
        a_save.AddCollectibles(pickup);
    }
}

} // namespace varo
