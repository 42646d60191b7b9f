#include "boards/BoardFixture.h"
#include "boards/LevelPlayFixture.h"
#include "flow/VaroManageLevels.h"
#include "hero/VaroBareer.h"
#include "platform/SceneManager.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "support/InputEvents.h"
#include "weapons/StandingBarrier.h"
#include "weapons/VaroBullet.h"

#include <functional>
#include <memory>

namespace varo::test {
namespace {

// The second level played as a player would, entered through the level manager: each board is
// painted through its power bar and the painter's select operations, then crossed with the
// keyboard (arrows to run, space for the action). Board01 is opened by fire, Board02 by a grenade.
class Level02PlayTest : public LevelPlayTest {
protected:
    void SetUp() override {
        LevelPlayTest::SetUp();
        EnterLevel("W01_Level02");
    }

    void Press() {
        Key(Key::Space, true);
        Step();
        Key(Key::Space, false);
        Step();
    }
    VaroBareer* Barrier(const char* post) {
        SceneObject* o =
            GetEngine().Scenes().GetSceneByName("W01_Level02")->FindPath("Level/" + std::string(post));
        return o != nullptr ? o->GetComponent<StandingBarrier>()->Current() : nullptr;
    }
    // Runs right until the hero stands in a zone of `power`.
    void RunInto(VaroPower power) {
        Key(Key::RightArrow, true);
        StepUntil([&] { return hero->CurrentPowerAtPosition() == power && hero->Grounded(); }, 400,
                  "the zone");
        Key(Key::RightArrow, false);
        Step(10);
    }
};

TEST_F(Level02PlayTest, FireOpensTheFirstBoardAndAGrenadeTheSecond) {
    // --- Board01: a barrier of three points across the floor; shots from a fire zone break it.
    VaroBareer* wall = Barrier("Barrier Post");
    ASSERT_NE(wall, nullptr);
    PaintAndPlay("Board01", VaroPower::Fire, {0, -1, 0});
    RunInto(VaroPower::Fire);
    for (int shot = 0; shot < 3; ++shot) {
        Press();
        Step(20); // past the cooldown
    }
    ASSERT_TRUE(
        StepUntil([&] { return Barrier("Barrier Post") == nullptr; }, 60, "the first barrier broken"));
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return Current() == "Board02"; }, 300, "Board02"));
    Key(Key::RightArrow, false);

    // --- Board02: the barrier closes the tunnel at the pit's bottom, out of a bullet's line; a
    // grenade thrown by it blows it away.
    ASSERT_NE(Barrier("Tunnel Barrier Post"), nullptr);
    PaintAndPlay("Board02", VaroPower::Grenade, {57, -12, 0});
    RunInto(VaroPower::Grenade);
    Press();
    ASSERT_TRUE(StepUntil([&] { return Barrier("Tunnel Barrier Post") == nullptr; }, 150, "the tunnel open"));
    Key(Key::RightArrow, true);
    ASSERT_TRUE(
        StepUntil([&] { return log.Contains("Level W01_Level02 finished"); }, 400, "the level's end"));
    Key(Key::RightArrow, false);
    EXPECT_EQ(Errors(), 0u);
}

// A death behind a broken barrier brings the board back as it was: the barrier stands again.
TEST_F(Level02PlayTest, ARetryRaisesTheBrokenBarrierAgain) {
    PaintAndPlay("Board01", VaroPower::Fire, {0, -1, 0});
    RunInto(VaroPower::Fire);
    for (int shot = 0; shot < 3; ++shot) {
        Press();
        Step(20);
    }
    ASSERT_TRUE(StepUntil([&] { return Barrier("Barrier Post") == nullptr; }, 60, "the barrier broken"));
    hero->Die(true);
    ASSERT_TRUE(StepUntil([&] { return painter->IsPaintActive(); }, 400, "paint mode again"));
    Step(2);
    VaroBareer* again = Barrier("Barrier Post");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_CurLifePoints, 3.0f);
    EXPECT_EQ(VaroPowerZone::GetPowerQt(VaroPower::Fire), 1); // the zone is kept
}

} // namespace
} // namespace varo::test
