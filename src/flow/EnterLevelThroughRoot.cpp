#include "flow/EnterLevelThroughRoot.h"

#include "flow/VaroManageLevels.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "progress/VaroSave.h"

#include <memory>

namespace varo {
namespace {

// Waits for the transition the root scene may have started on its own (its start-up kind).
Routine EnterLevelWhenIdle(Ref<VaroManageLevels> manager, std::string level) {
    auto idle = [manager] { return !manager || !manager->TransitionRunning(); };
    if (!idle()) {
        co_await WaitUntil{idle};
    }
    VaroManageLevels* levels = manager.Get();
    if (levels == nullptr) {
        co_return;
    }
    if (level == levels->m_WorldMapName) {
        // The map plays in a save slot: the first one until the menus choose.
        // (A damaged slot file is left alone: the map then plays without saving.)
        if (VaroSave* save = VaroSave::Single(); save != nullptr && save->SaveSlotNbr() < 0) {
            if (VaroSave::IsSlotFree(0)) {
                save->SetSlotNbr(0);
            } else {
                save->LoadSlot(0);
            }
        }
        levels->LoadScene(VaroLevelState::WorldMap, TransitionCamera::ETransition::None);
        co_return;
    }
    // The splash, the main menu and the introduction are scenes of their own kind, not levels.
    if (level == levels->m_SplashScreen || level == levels->m_MainMenu || level == levels->m_Intro) {
        levels->LoadScene(level, TransitionCamera::ETransition::None);
        co_return;
    }
    levels->LoadLevel(level, 0, 0, TransitionCamera::ETransition::None);
}

} // namespace

void EnterLevelThroughRoot(SceneManager& scenes, const std::string& level) {
    auto entered = std::make_shared<bool>(false);
    scenes.OnSceneLoaded([level, entered](Scene& scene, LoadMode mode) {
        if (*entered || mode != LoadMode::Single || scene.Name() != k_RootScene) {
            return;
        }
        *entered = true;
        VaroManageLevels* manager = VaroManageLevels::Single();
        if (manager == nullptr) {
            Log::Error("The root scene has no level manager: cannot enter \"" + level + "\"");
            return;
        }
        Log::Info("Entering \"" + level + "\" through the root scene");
        manager->StartRoutine(EnterLevelWhenIdle(Ref<VaroManageLevels>(manager), level));
    });
}

} // namespace varo
