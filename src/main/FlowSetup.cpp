// `varo --scene NAME` for a scene of the game: the root scene starts first and NAME is entered as
// a level through the level manager (LoadLevel), the way the world map will launch it. The
// engine's demo scenes, and the root scene itself, start on their own as before.
#include "flow/EnterLevelThroughRoot.h"
#include "main/AppSetup.h"
#include "platform/Engine.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace varo {
namespace {

// The engine's demo scenes and the hero's test level run on their own, without the root scene.
constexpr std::array<std::string_view, 6> kStandaloneScenes = {"Sandbox",   "RenderDemo", "PhysicsDemo",
                                                               "InputDemo", "MenuDemo",   "HeroTest"};

const bool kStart = AppSetup::OnStart(50, [](AppContext& app) {
    if (!app.commandLine.scene) {
        return;
    }
    const std::string level = *app.commandLine.scene;
    const bool standalone =
        std::find(kStandaloneScenes.begin(), kStandaloneScenes.end(), level) != kStandaloneScenes.end();
    const auto rootFile = app.engine.DataDir() / "scenes" / (std::string(k_RootScene) + ".json");
    if (level == k_RootScene || standalone || !std::filesystem::is_regular_file(rootFile)) {
        return;
    }
    // The root scene starts first; once it is loaded, NAME is entered as a level next to it.
    app.firstScene = std::string(k_RootScene);
    EnterLevelThroughRoot(app.engine.Scenes(), level);
});

} // namespace
} // namespace varo
