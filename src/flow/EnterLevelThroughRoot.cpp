#include "flow/EnterLevelThroughRoot.h"

#include "flow/VaroManageLevels.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"

#include <memory>

namespace varo {
namespace {

// Waits for the transition the root scene may have started on its own (its start-up kind).
Routine EnterLevelWhenIdle(Ref<VaroManageLevels> manager, std::string level) {
    auto idle = [manager] { return !manager || !manager->TransitionRunning(); };
    if (!idle()) {
        co_await WaitUntil{idle};
    }
    if (VaroManageLevels* levels = manager.Get()) {
        levels->LoadLevel(level, 0, 0, TransitionCamera::ETransition::None);
    }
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
