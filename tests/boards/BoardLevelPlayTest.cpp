#include "boards/BoardFixture.h"
#include "boards/LevelPlayFixture.h"
#include "flow/VaroManageLevels.h"
#include "hero/VaroBareer.h"
#include "hero/VaroTeleportGate.h"
#include "hero/VaroTeleportOutputTester.h"
#include "platform/Layers.h"
#include "platform/SceneManager.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "platform/physics/Body.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/render/SpriteRenderer.h"
#include "support/InputEvents.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace varo::test {
namespace {

// The shipped root scene and first level, played as a player would: each board is painted
// through the power bar and the painter's select operations, then crossed with keyboard input
// (arrows to run, space for the action), firing every power the level grants.
class BoardLevelPlayTest : public LevelPlayTest {
protected:
    // Entered the way the world map launches a level: through the level manager.
    void SetUp() override {
        LevelPlayTest::SetUp();
        EnterLevel("W01_Level01");
    }

    // One frame with the action key going down (or up).
    void Action(bool down) {
        Key(Key::Space, down);
        Step();
    }

    Vec2 Velocity() const { return hero->Found().rigidBody->Velocity(); }
    bool In(VaroPower power) const { return hero->CurrentPowerAtPosition() == power; }

    // Each board here opens its paint mode as soon as the hero arrives.
    void PaintAndPlay(const std::string& board, std::initializer_list<std::pair<VaroPower, Vec3>> zones) {
        ASSERT_TRUE(painter->IsPaintActive()) << board;
        LevelPlayTest::PaintAndPlay(board, zones);
    }
};

TEST_F(BoardLevelPlayTest, EveryPowerOfTheLevelIsUsedOnTheWayToTheLevelEnd) {
    // --- Board01: barrier behind, heavy on the way, a dash over the pit.
    PaintAndPlay(
        "Board01",
        {{VaroPower::Bareer, {-14, -1, 0}}, {VaroPower::Heavy, {-8, -1, 0}}, {VaroPower::Dash, {-1, -1, 0}}});
    ASSERT_TRUE(StepUntil([&] { return hero->Grounded(); }, 30, "the hero on the floor"));
    SceneObject* shadow = hero->Object().FindChild("Shadow/ShadowSprite");
    ASSERT_NE(shadow, nullptr);
    const auto* shadowSprite = shadow->GetComponent<SpriteRenderer>();
    EXPECT_GT(shadowSprite->color.a, 0.9f) << "his shadow shows under him";
    EXPECT_NEAR(shadow->GetTransform().Position().y, -4.0f, 0.05f) << "on the floor's top";
    Key(Key::LeftArrow, true);
    Step(2);
    Key(Key::LeftArrow, false);
    Step();
    ASSERT_FALSE(hero->FacingRight());
    Action(true);
    Action(false);
    ASSERT_EQ(VaroBareer::All().size(), 1u) << "no barrier raised";
    const float barrierX = VaroBareer::All().front()->GetTransform().Position().x;
    EXPECT_LT(barrierX, X()) << "the barrier stands behind him, at the floor's edge";
    EXPECT_GT(barrierX, -21.0f);

    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return In(VaroPower::Heavy); }, 100, "the heavy zone"));
    Key(Key::Space, true);
    Step(3);
    EXPECT_TRUE(hero->CurrentHeavy());
    EXPECT_FLOAT_EQ(hero->Found().rigidBody->gravityScale, 9.0f) << "heavy triples his gravity";
    EXPECT_NEAR(Velocity().x, 0.0f, 1e-3f) << "a heavy hero does not run";
    Action(false);
    Step();
    EXPECT_FLOAT_EQ(hero->Found().rigidBody->gravityScale, 3.0f);

    ASSERT_TRUE(StepUntil([&] { return In(VaroPower::Dash); }, 100, "the dash zone"));
    Action(true);
    Action(false);
    EXPECT_GT(Velocity().x, 50.0f) << "the dash fired";
    ASSERT_TRUE(StepUntil([&] { return Current() == "Board02"; }, 100, "Board02"));
    Key(Key::RightArrow, false);
    Step(5);
    EXPECT_NEAR(X(), 27.0f, 0.05f) << "the dash does not carry on from the board's spawn point";

    // --- Board02: a jet up the wall, then an instant stop over the chasm: he falls from rest
    // again and steers on to the ledge.
    const Vec3 stopZone{50, 11, 0};
    PaintAndPlay("Board02", {{VaroPower::Jet, {38, -1, 0}}, {VaroPower::InstantStop, stopZone}});
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return In(VaroPower::Jet) && X() > 38.5f; }, 200, "the wall's foot"));
    const float jetFrom = Y();
    Action(true);
    Action(false);
    EXPECT_GT(Velocity().y, 15.0f) << "the jet fired";
    int stops = 0;
    for (int frame = 0; frame < 400 && Current() == "Board02"; ++frame) {
        // Pressed well inside the zone, so he is still in it on the frame the press is read.
        const Vec3 at = hero->GetTransform().Position();
        const float dx = at.x - stopZone.x;
        const float dy = at.y - stopZone.y;
        if (stops == 0 && dx * dx + dy * dy < 2.0f * 2.0f && Velocity().y < 0.0f) {
            Action(true);
            const Vec3 frozen = hero->GetTransform().Position();
            Step(5);
            EXPECT_EQ(hero->PowerState(), VaroHeroState::InstantStop);
            EXPECT_NEAR(Y(), frozen.y, 1e-3f) << "stopped in mid-air";
            Action(false);
            ++stops;
        } else {
            Step();
        }
        if (frame == 10) {
            EXPECT_GT(Y(), jetFrom + 4.0f) << "the jet carried him up the wall";
        }
    }
    EXPECT_EQ(stops, 1);
    ASSERT_EQ(Current(), "Board03") << "hero at " << X() << ", " << Y();
    Key(Key::RightArrow, false);
    Step(2);

    // --- Board03: dematerialise through the trapdoor, teleport past the sealed wall.
    PaintAndPlay("Board03", {{VaroPower::Demat, {82, -3, 0}}, {VaroPower::Teleport, {97, -9, 0}}});
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return X() > 81.5f; }, 200, "the trapdoor"));
    Key(Key::RightArrow, false);
    Key(Key::Space, true);
    Step(3);
    EXPECT_TRUE(hero->CurrentDemat());
    EXPECT_FLOAT_EQ(shadowSprite->color.a, 0.0f) << "no shadow under a hidden hero";
    EXPECT_FALSE(CollisionMatrix::LayersCollide(Layers::NameToLayer("Player"), Layers::NameToLayer("Demat")));
    ASSERT_TRUE(StepUntil([&] { return Y() < -7.0f; }, 100, "falling through the trapdoor"));
    Action(false);
    Step(2);
    EXPECT_TRUE(CollisionMatrix::LayersCollide(Layers::NameToLayer("Player"), Layers::NameToLayer("Demat")));

    Key(Key::RightArrow, true);
    ASSERT_TRUE(
        StepUntil([&] { return X() > 98.5f && std::abs(Velocity().x) < 0.5f; }, 300, "the sealed wall"));
    Key(Key::RightArrow, false);
    Step();
    ASSERT_TRUE(In(VaroPower::Teleport));
    Action(true);
    Action(false);
    ASSERT_EQ(hero->PowerState(), VaroHeroState::SetupTeleport);
    SceneObject* handle = hero->TeleportHandle.Get();
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->ActiveSelf()) << "the aiming handle shows";
    const auto* tester = handle->GetComponent<VaroTeleportOutputTester>();
    // The marker starts straight above him, over the sealed wall's top (blocked), and sweeps
    // forward: he confirms once it shows a free spot past the wall.
    bool sawBlocked = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            sawBlocked = sawBlocked || !tester->IsValid();
            return hero->TeleportAngle() > -30.0f && tester->IsValid();
        },
        150, "a free spot past the wall"));
    EXPECT_TRUE(sawBlocked) << "the marker never met the wall";
    Action(true);
    Action(false);
    ASSERT_EQ(VaroTeleportGate::All().size(), 2u) << "no tunnel";
    EXPECT_FALSE(handle->ActiveSelf());
    ASSERT_TRUE(StepUntil([&] { return VaroTeleportGate::HeroOverlappedGate() != nullptr; }, 5, "the gate"));
    Action(true);
    Action(false);
    EXPECT_GT(X(), 101.0f) << "carried past the sealed wall";

    Key(Key::RightArrow, true);
    ASSERT_TRUE(
        StepUntil([&] { return log.Contains("Level W01_Level01 finished"); }, 200, "the level's end"));
    EXPECT_EQ(log.Count("Level W01_Level01 finished"), 1u);
    EXPECT_EQ(Errors(), 0u);
}

// Without its key power a board's gap kills: Board01's pit without a dash, Board02's chasm with
// the jet but no instant stop.
TEST_F(BoardLevelPlayTest, TheGapsCannotBeCrossedWithoutTheirPowers) {
    painter->OnStartClick();
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return hero->Dying(); }, 300, "a fall into Board01's pit"));
    EXPECT_EQ(Current(), "Board01");
    EXPECT_LT(X(), 11.0f) << "he never reached the far floor";
    Key(Key::RightArrow, false);
    ASSERT_TRUE(StepUntil([&] { return !hero->Dying() && painter->IsPaintActive(); }, 400, "the reset"));

    painter->OnCheat_Board();
    Step();
    PaintAndPlay("Board02", {{VaroPower::Jet, {38, -1, 0}}});
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return In(VaroPower::Jet) && X() > 38.5f; }, 200, "the wall's foot"));
    Action(true);
    Action(false);
    ASSERT_TRUE(StepUntil([&] { return hero->Dying(); }, 300, "a fall into Board02's chasm"));
    EXPECT_GT(X(), 43.0f) << "the jet took him over the wall";
    EXPECT_EQ(Current(), "Board02");
}

} // namespace
} // namespace varo::test
