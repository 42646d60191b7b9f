#include "boards/VaroBoard.h"
#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "platform/input/ScriptedInput.h"
#include "screen/ScreenFixture.h"

namespace varo::test {
namespace {

// The first level played from its screen by the scripted timeline tests/data/screen/W01_Level01.json
// (the same run as `varo --headless --scene W01_Level01 --input ...` once the level is entered).
// Each block below steps to the end of one block of the timeline and checks where it left the
// level; a new board is a new block here and in the timeline.
class ScreenEndToEndTest : public LevelScreenTest {
protected:
    void SetUp() override {
        LevelScreenTest::SetUp();
        std::string error;
        timeline = InputTimeline::Load(TestDataDir() / "screen" / "W01_Level01.json", error);
        ASSERT_TRUE(timeline) << error;
        input->Play(*timeline);
    }
    // Steps until the timeline's frame `frame` has been played.
    void PlayTo(int frame) {
        while (played <= frame) {
            Step();
            ++played;
        }
    }

    std::optional<InputTimeline> timeline;
    int played = 0;
};

TEST_F(ScreenEndToEndTest, FirstLevelPlaysFromTheScreen) {
    ASSERT_EQ(VaroBoard::GetCurrent()->Object().Name(), "Board01");

    // Board01, paint: one dash zone where the pointer released it.
    PlayTo(8);
    EXPECT_EQ(screen->device, InputDevice::Mouse);
    const auto zones = VaroPowerZone::Painted();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0]->Power, VaroPower::Dash);
    EXPECT_NEAR(zones[0]->GetTransform().Position().x, 1.0f, 0.1f);
    EXPECT_NEAR(zones[0]->GetTransform().Position().y, -2.0f, 0.1f);
    EXPECT_EQ(painter->CurrentPowers().GetPower(VaroPower::Dash), 0);
    EXPECT_TRUE(painter->IsPaintActive());

    // Board01, play: the Play control left paint mode; the screen follows in the same frame.
    PlayTo(14);
    EXPECT_FALSE(painter->IsPaintActive());
    EXPECT_FALSE(screen->puzzleMode);
    EXPECT_TRUE(screen->restartControl->ActiveSelf());
    EXPECT_EQ(VaroPowerZone::GetPowerQt(VaroPower::Dash), 1); // a press on Play paints nothing

    // Board01 -> Board02: the dash carries the hero over the pit into the board's end.
    PlayTo(130);
    EXPECT_EQ(VaroBoard::GetCurrent()->Object().Name(), "Board02");
    EXPECT_TRUE(painter->IsPaintActive());
    EXPECT_TRUE(screen->puzzleMode);
    EXPECT_GE(screen->currPosition, 1); // the bar was gathered again for the new board

    PlayTo(static_cast<int>(timeline->end.value_or(0)));
    EXPECT_TRUE(input->Player()->Finished());
    EXPECT_TRUE(CheckExpectations(*timeline, GetEngine().Scenes()).empty());
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
