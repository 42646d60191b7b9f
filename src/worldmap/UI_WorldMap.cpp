/*
 * Passes each menu action on: leaving the map goes to the save slot and the level manager,
 * deletion to the save folder, and the three progress actions to the map character's current
 * waypoint. Those three reach it through FindPlayer and CurrentWaypoint, and do nothing if either
 * gives null.
 */
#include "worldmap/UI_WorldMap.h"

#include "flow/VaroManageLevels.h"
#include "persistence/ObjectFile.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "progress/VaroSave.h"
#include "worldmap/VaroWaypointScript.h"
#include "worldmap/VaroWorldMapCharacter.h"

#include <filesystem>

namespace varo {

VARO_REGISTER_COMPONENT(UI_WorldMap) {
    type.Operation("SetActiveMenuInGame", &UI_WorldMap::SetActiveMenuInGame)
        .Operation("DeleteSaves", &UI_WorldMap::DeleteSaves)
        .Operation("UnlockNextWaypoints", &UI_WorldMap::UnlockNextWaypoints)
        .Operation("CompletWaypoint", &UI_WorldMap::CompletWaypoint)
        .Operation("UnlockBonusWaypoints", &UI_WorldMap::UnlockBonusWaypoints);
}

void UI_WorldMap::OnCreate() {
    FindPlayer();
}

// Searches again as long as no script is cached, so a character that appears after OnCreate is
// still found. Null means that no object has the tag or that the tagged one lacks the script.
VaroWorldMapCharacter* UI_WorldMap::FindPlayer() {
    if (!m_ScriptPlayer) {
        m_Player.Reset(Engine::Current().Scenes().FindWithTag("Player"));
        if (!m_Player) {
            Log::Info("There is no object with the tag \"Player\" in the scene");
            return nullptr;
        }
        m_ScriptPlayer.Reset(m_Player->GetComponent<VaroWorldMapCharacter>());
    }
    return m_ScriptPlayer.Get();
}

void UI_WorldMap::SetActiveMenuInGame(bool /*active*/) {
    if (VaroSave* save = VaroSave::Single()) {
        save->SaveSlot();
    }
    if (VaroManageLevels* levels = VaroManageLevels::Single()) {
        levels->LoadScene(VaroLevelState::MainMenu, TransitionCamera::ETransition::None);
    }
}

void UI_WorldMap::DeleteSaves() {
    // The name "x" is a throwaway: only the folder is wanted, and parent_path() strips the name
    // off again.
    ObjectFile::DeleteAllGameSaves(std::filesystem::path(ObjectFile::PathInDataFolder("x")).parent_path());
}

void UI_WorldMap::UnlockNextWaypoints() {
    VaroWorldMapCharacter* player = FindPlayer();
    if (VaroWaypointScript* current = player != nullptr ? player->CurrentWaypoint() : nullptr) {
        current->UnlockWaypoint();
        // UnlockWaypoint itself does not touch the lines; this call redraws them along with the
        // current waypoint's material.
        current->ManageConnections();
    }
}

void UI_WorldMap::CompletWaypoint() {
    VaroWorldMapCharacter* player = FindPlayer();
    if (VaroWaypointScript* current = player != nullptr ? player->CurrentWaypoint() : nullptr) {
        current->CompletWaypoint();
    }
}

void UI_WorldMap::UnlockBonusWaypoints() {
    VaroWorldMapCharacter* player = FindPlayer();
    if (VaroWaypointScript* current = player != nullptr ? player->CurrentWaypoint() : nullptr) {
        current->UnlockBonus();
        current->ManageConnections();
    }
}

} // namespace varo
