#include "boards/VaroBoard.h"
#include "flow/EnterLevelThroughRoot.h"
#include "hero/VaroHero.h"
#include "platform/input/ScriptedInput.h"
#include "screen/ScreenFixture.h"
#include "screen/UITuto.h"
#include "screen/UITuto_Pages.h"

#include <string>

namespace varo::test {
namespace {

// The introductory level played by its recorded solution, as `varo --headless --scene W00_Intro
// --input tests/data/solutions/W00_Intro.json` plays it: the pages first, then two boards.
class IntroLevelTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        std::string error;
        timeline = InputTimeline::Load(TestDataDir() / "solutions" / "W00_Intro.json", error);
        ASSERT_TRUE(timeline) << error;
        input->Play(*timeline);
        EnterLevelThroughRoot(GetEngine().Scenes(), "W00_Intro");
        ASSERT_NE(GetEngine().Scenes().LoadSceneNow(k_RootScene, LoadMode::Single), nullptr);
    }

    // Steps to the timeline's frame `frame`, checking on every frame that neither the play nor
    // the restart control of the game screen ever shows in this level.
    void PlayTo(int frame) {
        while (played <= frame) {
            Step();
            ++played;
            // From the first board on: before it the level's objects have not had their first
            // frame (nothing is drawn yet).
            if (const VaroPainter2* painter = VaroPainter2::Single();
                painter != nullptr && !Current().empty()) {
                for (SceneObject* control : {painter->BtnPlay.Get(), painter->BtnRestart.Get()}) {
                    if (control != nullptr && control->ActiveInHierarchy()) {
                        ADD_FAILURE() << control->Name() << " shows at frame " << played;
                    }
                }
            }
        }
    }

    static std::string Current() {
        const VaroBoard* board = VaroHero::Single() != nullptr ? VaroBoard::GetCurrent() : nullptr;
        return board != nullptr ? board->Object().Name() : std::string();
    }

    std::optional<InputTimeline> timeline;
    int played = 0;
};

TEST_F(IntroLevelTest, PagesThenTwoBoardsThenBackToTheMap) {
    PlayTo(45);
    ASSERT_EQ(Current(), "Board01");
    auto* pages = GetEngine().Scenes().FindObjectOfType<UITuto_Pages>(true);
    auto* player = GetEngine().Scenes().FindObjectOfType<UIPlayer>();
    auto* screen = GetEngine().Scenes().FindObjectOfType<UILayer_Game>(true);
    ASSERT_NE(pages, nullptr);
    ASSERT_NE(player, nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(pages->actual, 0);
    EXPECT_TRUE(player->tuto);
    EXPECT_FALSE(screen->Object().ActiveSelf()) << "the game screen shows under the pages";
    EXPECT_FALSE(VaroHero::Single()->InputsEnabled());

    PlayTo(75);
    EXPECT_EQ(pages->actual, 3);
    PlayTo(84);
    EXPECT_FALSE(pages->Object().ActiveInHierarchy());
    EXPECT_FALSE(player->tuto);
    EXPECT_TRUE(screen->Object().ActiveSelf());
    EXPECT_TRUE(VaroHero::Single()->InputsEnabled());
    EXPECT_TRUE(VaroPainter2::Single()->IsPaintActive()) << "a page click left paint mode";

    PlayTo(114);
    EXPECT_FALSE(VaroPainter2::Single()->IsPaintActive()) << "the tutorial's Play prompt did not play";

    PlayTo(300);
    ASSERT_EQ(Current(), "Board02");
    PlayTo(static_cast<int>(timeline->end.value_or(0)));
    EXPECT_TRUE(input->Player()->Finished());
    EXPECT_EQ(log.Count("Level W00_Intro finished"), 1u)
        << "hero at " << VaroHero::Single()->GetTransform().Position().x;
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
