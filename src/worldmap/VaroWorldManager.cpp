/*
 * Rebuilds the world map from the save slot, then applies the level result carried by WorldData.
 * OnFirstFrame gathers the doors and waypoints and hands over to LoadWorldMap, whose steps depend
 * on their order: restore flags, apply the finished level, refresh the visuals, settle the start
 * waypoint, add the collected cubes, save, publish. OpenAllWaypoint and OpenNextDoor change the
 * running map outside that sequence and do not call SaveSlot.
 */
#include "worldmap/VaroWorldManager.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/app/Analytics.h"
#include "progress/VaroSave.h"
#include "scripted/GameActions.h"
#include "worldmap/VaroWaypointScript.h"
#include "worldmap/VaroWaypointScriptDoor.h"
#include "worldmap/VaroWorldMapCharacter.h"

#include <algorithm>

namespace varo {

SceneSingleton<VaroWorldManager> VaroWorldManager::_instance;

VARO_REGISTER_COMPONENT(VaroWorldManager) {
    type.Field("m_Player", &VaroWorldManager::m_Player)
        .Operation("OpenAllWaypoint", &VaroWorldManager::OpenAllWaypoint)
        .Operation("OpenNextDoor", &VaroWorldManager::OpenNextDoor);
}

namespace {

bool Holds(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

} // namespace

void VaroWorldManager::OnCreate() {
    _instance.Claim(*this);
}

void VaroWorldManager::OnDestroy() {
    _instance.Release(*this);
}

void VaroWorldManager::OnFirstFrame() {
    // Both lists start empty so that a repeated run cannot hold a waypoint twice. Doors derive
    // from VaroWaypointScript, which is why loops over waypoints use dynamic_cast to pick them
    // out.
    walls.clear();
    waypoints.clear();
    for (VaroWaypointScriptDoor* door :
         GameActions::GetComponentsHierarchy<VaroWaypointScriptDoor>(Object())) {
        walls.emplace_back(door);
    }
    for (VaroWaypointScript* waypoint : GameActions::GetComponentsHierarchy<VaroWaypointScript>(Object())) {
        waypoints.emplace_back(waypoint);
    }
    LoadWorldMap();
}

void VaroWorldManager::LoadWorldMap() {
    WorldData::DataOverwrite().clear();
    VaroSave* save = VaroSave::Single();
    if (save == nullptr) {
        Log::Error("VaroWorldManager: there is no save store; the world map cannot be rebuilt");
        return;
    }
    WorldData& datas = WorldData::CreateDatas();
    // The handed-over data belongs to one slot. If it was left by slot 1 and slot 2 is now loaded,
    // it is reset before anything below reads it.
    if (datas.slot != save->SaveSlotNbr()) {
        datas.Reset();
    }
    VaroWorldMapCharacter* player = m_Player.Get();
    if (player != nullptr) {
        player->Init();
    }
    datas.slot = save->SaveSlotNbr();

    VaroSave::WorldMapData& map = save->GameData().WorldMapData;
    for (const Ref<VaroWaypointScript>& ref : waypoints) {
        VaroWaypointScript* waypoint = ref.Get();
        if (waypoint == nullptr) {
            continue;
        }
        const std::string& scene = waypoint->m_SceneToLoad;
        if (player != nullptr && map.CurrentWaypoint && *map.CurrentWaypoint == scene) {
            player->SetStartWaypoint(waypoint);
        }
        // These tests only open things up: a waypoint absent from the lists keeps the flags it
        // already had.
        if (Holds(map.UnlockedWaypoints, scene)) {
            waypoint->m_IsLocked = false;
        }
        if (Holds(map.CompletWaypoints, scene)) {
            waypoint->m_IsComplet = true;
        }
        auto* door = dynamic_cast<VaroWaypointScriptDoor*>(waypoint);
        if (door != nullptr && Holds(map.UnlockedWorldBlock, scene)) {
            door->OpenDoor();
        }
    }

    if (!WorldData::levelFinished.empty()) {
        const std::string& finished = WorldData::levelFinished;
        for (const Ref<VaroWaypointScript>& ref : waypoints) {
            VaroWaypointScript* waypoint = ref.Get();
            // Completed waypoints are skipped, so replaying a door's scene does not take its price
            // again. This needs the loop above to have restored completion from the slot first.
            if (waypoint == nullptr || waypoint->m_SceneToLoad != finished || waypoint->IsComplet()) {
                continue;
            }
            const VaroWaypointScript* start = player != nullptr ? player->StartWaypoint() : nullptr;
            Analytics::CustomEvent("Level Finished", Json{{finished, start != nullptr ? start->Object().Name()
                                                                                      : std::string()}});
            waypoint->WhenLevelIsFinish();
            if (auto* door = dynamic_cast<VaroWaypointScriptDoor*>(waypoint)) {
                door->ProcessCubeBuy();
            }
        }
    }

    // Runs after the restored flags and the finished level are both in place, so a waypoint's look
    // is refreshed from its final state.
    for (const Ref<VaroWaypointScript>& ref : waypoints) {
        if (VaroWaypointScript* waypoint = ref.Get()) {
            waypoint->ManageMaterials();
            waypoint->ManageLines();
        }
    }

    if (player != nullptr && player->StartWaypoint() == nullptr && !waypoints.empty()) {
        player->SetStartWaypoint(waypoints.front().Get());
    }
    // Added after ProcessCubeBuy has run, so what this loop adds cannot count towards the price
    // taken above.
    if (WorldData::cubes) {
        for (const CollectiblesData& cube : *WorldData::cubes) {
            save->AddCollectibles(cube);
        }
    }
    // Stores the waypoint really used, which matters when the slot named none or named a scene no
    // longer on the map.
    if (player != nullptr && player->StartWaypoint() != nullptr) {
        map.CurrentWaypoint = player->StartWaypoint()->m_SceneToLoad;
    }
    save->SaveSlot();
    // Published after the save, and for any finished level name, even if no waypoint matched it or
    // the waypoint was already complete.
    if (!WorldData::levelFinished.empty()) {
        s_finishedLevelApplied.Publish();
    }
}

void VaroWorldManager::OpenAllWaypoint() {
    for (const Ref<VaroWaypointScriptDoor>& door : walls) {
        if (door) {
            door->ForcedUnlockDoor();
        }
    }
    for (const Ref<VaroWaypointScript>& ref : waypoints) {
        VaroWaypointScript* waypoint = ref.Get();
        // Doors were handled by the loop above, so they are left out here.
        if (waypoint == nullptr || dynamic_cast<VaroWaypointScriptDoor*>(waypoint) != nullptr) {
            continue;
        }
        waypoint->Unlock();
        waypoint->ManageMaterials();
        waypoint->ManageLines();
    }
}

void VaroWorldManager::OpenNextDoor() {
    const VaroWorldMapCharacter* player = m_Player.Get();
    const VaroWaypointScript* current = player != nullptr ? player->CurrentWaypoint() : nullptr;
    // The current waypoint's m_MusicNumber doubles as the index into walls. With three doors, 2
    // picks the last one and 3 does nothing; the negative test must precede the cast, which would
    // turn -1 into a huge index.
    if (current == nullptr || current->m_MusicNumber < 0 ||
        static_cast<std::size_t>(current->m_MusicNumber) >= walls.size()) {
        return;
    }
    VaroWaypointScriptDoor* door = walls[static_cast<std::size_t>(current->m_MusicNumber)].Get();
    if (door == nullptr) {
        return;
    }
    door->ForcedUnlockDoor();
    // ForcedUnlockDoor does not record the door, so it is added here for the next LoadWorldMap to
    // find.
    if (VaroSave* save = VaroSave::Single()) {
        std::vector<std::string>& opened = save->GameData().WorldMapData.UnlockedWorldBlock;
        if (!Holds(opened, door->m_SceneToLoad)) {
            opened.push_back(door->m_SceneToLoad);
        }
    }
}

} // namespace varo
