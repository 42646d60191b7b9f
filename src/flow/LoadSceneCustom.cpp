/*
 * Turns the configured `state` into the matching request to the level manager, passing
 * ETransition::None in each case. Level and AutoScroll first record in WorldData which scene
 * follows the current one, and MainMenu first closes the save slot. The manager is looked up at
 * each call; when there is none, the recording and the saving still happen but no scene is
 * requested.
 */
#include "flow/LoadSceneCustom.h"

#include "flow/VaroManageLevels.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "progress/VaroSave.h"
#include "progress/WorldData.h"

namespace varo {

VARO_REGISTER_COMPONENT(LoadSceneCustom) {
    type.Field("state", &LoadSceneCustom::state)
        .Field("nextSceneName", &LoadSceneCustom::nextSceneName)
        .Field("worldNum", &LoadSceneCustom::worldNum)
        .Field("cameraNum", &LoadSceneCustom::cameraNum)
        .Operation("LoadNextScene", &LoadSceneCustom::LoadNextScene);
}

void LoadSceneCustom::RecordChain(const VaroManageLevels* manager) {
    // The world map counts the end of the chained scene as the end of the level playing now.
    const Scene* current = manager != nullptr ? manager->CurrentLevel() : nullptr;
    // With no current level from the manager, the scene that holds this object counts as the one
    // being left.
    if (current == nullptr) {
        current = Object().GetScene();
    }
    if (current != nullptr) {
        WorldData::SetDatasoverwrite(current->Name(), nextSceneName);
    }
}

void LoadSceneCustom::LoadNextScene() {
    using ETransition = TransitionCamera::ETransition;
    VaroManageLevels* manager = VaroManageLevels::Single();
    switch (state) {
    case VaroLevelState::MainMenu:
        if (VaroSave* save = VaroSave::Single()) {
            // The order matters: the play timer stops before the slot is written, and the slot is
            // written while its number is still selected. Only then does -1 deselect it; any
            // negative number means that no slot is chosen.
            save->StopTimerPlay();
            save->SaveSlot();
            save->SetSlotNbr(-1);
        }
        if (manager != nullptr) {
            manager->LoadScene(VaroLevelState::MainMenu, ETransition::None);
        }
        break;
    case VaroLevelState::WorldMap:
    case VaroLevelState::SplashScreen:
        if (manager != nullptr) {
            manager->LoadScene(state, ETransition::None);
        }
        break;
    case VaroLevelState::Level:
        RecordChain(manager);
        if (manager != nullptr) {
            manager->LoadLevel(nextSceneName, worldNum, cameraNum, ETransition::None);
        }
        break;
    // Unlike a level, a cinematic records no chain and takes no camera number.
    case VaroLevelState::Cinematics:
        if (manager != nullptr) {
            manager->LoadCinematic(nextSceneName, worldNum, ETransition::None);
        }
        break;
    case VaroLevelState::AutoScroll:
        RecordChain(manager);
        if (manager != nullptr) {
            manager->LoadAutoScroll(nextSceneName, worldNum, cameraNum, ETransition::None);
        }
        break;
    case VaroLevelState::None:
    case VaroLevelState::Intro:
        break;
    }
}

} // namespace varo
