#pragma once

#include "platform/Component.h"
#include "platform/Notice.h"
#include "platform/Ref.h"
#include "platform/SceneSingleton.h"
#include "progress/WorldData.h"

#include <string>
#include <vector>

namespace varo {

class VaroWaypointScript;
class VaroWaypointScriptDoor;
class VaroWorldMapCharacter;

// The manager of the world map: every time the map loads it rebuilds the waypoints' state from
// the save slot, applies the result of the level just finished (handed over through WorldData,
// which outlives the scene change), and writes the slot. The waypoints and doors are the ones
// below it, in depth-first order: that order gives the first-waypoint fallback and the index of
// each world's door.
class VaroWorldManager : public Component {
public:
    using WorldData = varo::WorldData;

    Ref<VaroWorldMapCharacter> m_Player;

    static VaroWorldManager* instance() { return _instance.Get(); }
    // Published each time the map has applied a finished level (the rating prompt counts them).
    static Notice<>& FinishedLevelApplied() { return s_finishedLevelApplied; }

    static void SetDatasoverwrite(const std::string& dataToApply, const std::string& dataToTest) {
        WorldData::SetDatasoverwrite(dataToApply, dataToTest);
    }
    static std::string GetLevelNameProtection(const std::string& data) {
        return WorldData::GetLevelNameProtection(data);
    }
    static void SetDatas(const std::string& data) { WorldData::SetDatas(data); }
    static void SetCubeToRegister(std::vector<CollectiblesData> collected) {
        WorldData::SetCubeToRegister(std::move(collected));
    }

    const std::vector<Ref<VaroWaypointScript>>& Waypoints() const { return waypoints; }
    const std::vector<Ref<VaroWaypointScriptDoor>>& Walls() const { return walls; }

    void LoadWorldMap();
    void OpenAllWaypoint();
    void OpenNextDoor();

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    std::vector<Ref<VaroWaypointScript>> waypoints;
    std::vector<Ref<VaroWaypointScriptDoor>> walls;

    static SceneSingleton<VaroWorldManager> _instance;
    static inline Notice<> s_finishedLevelApplied;
};

} // namespace varo
