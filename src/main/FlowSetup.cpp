// `varo --scene NAME` for a scene of the game: the root scene starts first and NAME is entered as
// a level through the level manager (LoadLevel), the way the world map will launch it. The
// engine's demo scenes, and the root scene itself, start on their own as before.
#include "flow/VaroManageLevels.h"
#include "main/AppSetup.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Scene.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace varo {
namespace {

constexpr std::string_view kRootScene = "root";
// The engine's demo scenes and the hero's test level run on their own, without the root scene.
constexpr std::array<std::string_view, 6> kStandaloneScenes = {"Sandbox",  "RenderDemo", "PhysicsDemo",
                                                               "InputDemo", "MenuDemo",  "HeroTest"};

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

const bool kStart = AppSetup::OnStart(50, [](AppContext& app) {
    if (!app.commandLine.scene) {
        return;
    }
    const std::string level = *app.commandLine.scene;
    const bool standalone =
        std::find(kStandaloneScenes.begin(), kStandaloneScenes.end(), level) != kStandaloneScenes.end();
    const auto rootFile = app.engine.DataDir() / "scenes" / (std::string(kRootScene) + ".json");
    if (level == kRootScene || standalone || !std::filesystem::is_regular_file(rootFile)) {
        return;
    }
    // The root scene starts first; once it is loaded, NAME is entered as a level next to it.
    app.firstScene = std::string(kRootScene);
    auto entered = std::make_shared<bool>(false);
    app.engine.Scenes().OnSceneLoaded([level, entered](Scene& scene, LoadMode mode) {
        if (*entered || mode != LoadMode::Single || scene.Name() != kRootScene) {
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
});

} // namespace
} // namespace varo
