#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/MenuDemo.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <memory>

namespace varo::test {
namespace {

// The shipped menu demo, clicked through by its scripted timeline as `varo --headless` plays it
// (without drawing: the screen is 1280 x 720 either way).
class UiMenuDemoTest : public EngineTest {};

TEST_F(UiMenuDemoTest, ScriptedRunUsesMouseKeyboardAndPad) {
    auto& input = GetEngine().AddModule(std::make_unique<InputModule>());
    std::string error;
    auto timeline = InputTimeline::Load(TestDataDir() / "ui" / "MenuDemo.json", error);
    ASSERT_TRUE(timeline) << error;
    ASSERT_NE(GetEngine().Scenes().LoadSceneNow("MenuDemo"), nullptr);
    auto* demo = GetEngine().Scenes().ActiveScene()->FindPath("Menu")->GetComponent<MenuDemo>();
    ASSERT_NE(demo, nullptr);
    input.Play(*timeline);

    Step(5); // a mouse click on Play
    EXPECT_EQ(demo->plays, 1);
    Step(25); // keys: down, submit on the sound toggle, down, right twice on the volume slider
    EXPECT_FALSE(demo->sound);
    EXPECT_NEAR(demo->volume, 0.7f, 1e-4f);
    Step(30); // the pad: down to the drop-down, open it, down, choose
    EXPECT_EQ(demo->difficulty, 2);
    Step(30); // the mouse drags the volume slider and clicks the sound toggle
    EXPECT_NEAR(demo->volume, 0.8f, 1e-4f);
    EXPECT_TRUE(demo->sound);
    EXPECT_TRUE(input.Player()->Finished());
    EXPECT_TRUE(CheckExpectations(*timeline, GetEngine().Scenes()).empty());
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
