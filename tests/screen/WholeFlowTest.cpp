#include "flow/EnterLevelThroughRoot.h"
#include "flow/VaroManageLevels.h"
#include "platform/SceneManager.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/EventSystem.h"
#include "progress/VaroSave.h"
#include "support/EngineFixture.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace varo::test {
namespace {

// A plain start played by keys from tests/data/flow/WholeFlow.json: splash, main menu, a new game
// in the first slot, the introduction, the world map, the first level, its pause page, back to
// the map, then the window closes.
class WholeFlowTest : public EngineTest {
protected:
    // The content scenes in the order they became active, with the frame each did.
    std::string Sequence() const {
        std::ostringstream out;
        for (const auto& [frame, scene] : visited) {
            out << scene << "@" << frame << " ";
        }
        return out.str();
    }
    std::vector<std::string> Scenes() const {
        std::vector<std::string> names;
        for (const auto& entry : visited) {
            names.push_back(entry.second);
        }
        return names;
    }
    std::vector<std::pair<int, std::string>> visited;
};

TEST_F(WholeFlowTest, SplashMenuSlotIntroductionMapLevelPauseMapAndQuit) {
    std::string error;
    std::optional<InputTimeline> timeline =
        InputTimeline::Load(TestDataDir() / "flow" / "WholeFlow.json", error);
    ASSERT_TRUE(timeline) << error;
    auto& input = GetEngine().AddModule(std::make_unique<InputModule>());
    input.Play(*timeline);
    // As a plain start does: the root scene, then the splash entered through it.
    EnterLevelThroughRoot(GetEngine().Scenes(), "SplashScreen");
    ASSERT_NE(GetEngine().Scenes().LoadSceneNow(k_RootScene, LoadMode::Single), nullptr);
    for (int frame = 0; frame <= 1600; ++frame) {
        Step();
        const Scene* active = GetEngine().Scenes().ActiveScene();
        const std::string name = active != nullptr ? active->Name() : std::string();
        if (name != "root" && (visited.empty() || visited.back().second != name)) {
            visited.emplace_back(frame, name);
        }
    }
    const std::vector<std::string> expected = {"SplashScreen", "MainMenu",    "Introduction",
                                               "test_3Dmap",   "W01_Level01", "test_3Dmap"};
    EXPECT_EQ(Scenes(), expected) << Sequence();
    VaroSave* save = VaroSave::Single();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->SaveSlotNbr(), 0);
    GetEngine().Quit();
    EXPECT_FALSE(VaroSave::IsSlotFree(0)) << "closing the window writes the slot";
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
