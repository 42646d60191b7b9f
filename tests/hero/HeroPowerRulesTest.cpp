/*
 * Tests the rules behind the powers as plain functions, without a hero or a scene, except for the
 * last test, which needs the engine's layers. The rules form a chain: FoldActionInput merges the
 * real button with the on-screen one, DecidePower turns that input and the current facts into an
 * action and a next state, and DashSpeed and TeleportHandlePose give the numbers for carrying an
 * action out. Most tests walk a table of cases, so a new rule is usually a new row.
 */
#include "hero/VaroHeroPowerRules.h"
#include "platform/Layers.h"
#include "platform/physics/CollisionMatrix.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo {
namespace {

TEST(HeroPowerInput, FoldsTheOnScreenButton) {
    struct Case {
        bool active;
        ActionInput button;
        HudActionState before;
        ActionInput expected;
        HudActionState after;
    };
    // With inputs inactive the result is empty and the on-screen state stays as it was. The last
    // three rows follow one on-screen press through time: the first fold gives only the first
    // flag, the next only the second, and when the button is let go only the third.
    const Case cases[] = {
        {true, {true, true, false}, {}, {true, true, false}, {}},
        {false, {true, true, false}, {true, false, false}, {}, {true, false, false}},
        {true, {}, {true, false, true}, {true, false, false}, {false, true, true}},
        {true, {}, {false, true, true}, {false, true, false}, {false, true, true}},
        {true, {}, {false, true, false}, {false, false, true}, {false, false, false}},
    };
    for (const Case& c : cases) {
        // FoldActionInput changes the state it is given, so each case works on a copy.
        HudActionState hud = c.before;
        EXPECT_EQ(FoldActionInput(c.active, c.button, hud), c.expected);
        EXPECT_EQ(hud.m_HudAction, c.after.m_HudAction);
        EXPECT_EQ(hud.activated, c.after.activated);
    }
}

TEST(HeroPowerStates, TransitionTable) {
    using S = VaroHeroState;
    using P = VaroPower;
    using A = PowerAction;
    // On the frame the button goes down it also counts as held, hence two flags at once.
    const ActionInput press{true, true, false};
    const ActionInput release{false, false, true};
    const ActionInput none{};
    struct Case {
        S state;
        P zone;
        ActionInput input;
        bool inGate;
        bool running;
        bool surface;
        A action;
        S next;
    };
    // A dash or jet leaves the state at None; that it is running is a separate fact, which blocks
    // a second start. Losing the zone matters: a press ends an instant stop outside its zone but
    // is only "busy" inside it, and aiming is cancelled without any input. A gate takes the press
    // before the zone's power does. Demat gives Nothing because this table doesn't start it.
    const Case cases[] = {
        {S::None, P::InstantStop, press, false, false, false, A::StartInstantStop, S::InstantStop},
        {S::InstantStop, P::InstantStop, release, false, false, false, A::EndInstantStop, S::None},
        {S::InstantStop, P::None, press, false, false, false, A::EndInstantStop, S::None},
        {S::InstantStop, P::Dash, press, false, false, false, A::EndInstantStop, S::None},
        {S::InstantStop, P::InstantStop, press, false, false, false, A::InstantStopBusy, S::InstantStop},
        {S::SetupTeleport, P::InstantStop, press, false, false, false, A::InstantStopBusy, S::SetupTeleport},
        {S::None, P::Teleport, press, false, false, false, A::StartAim, S::SetupTeleport},
        {S::SetupTeleport, P::Teleport, press, false, false, false, A::ConfirmTeleport, S::None},
        {S::SetupTeleport, P::None, none, false, false, false, A::CancelTeleport, S::None},
        {S::SetupTeleport, P::Teleport, none, false, false, false, A::Nothing, S::SetupTeleport},
        {S::None, P::Dash, press, false, false, false, A::StartDash, S::None},
        {S::None, P::Dash, press, false, true, false, A::Nothing, S::None},
        {S::None, P::Jet, press, false, false, true, A::StartJet, S::None},
        {S::None, P::Jet, press, false, false, false, A::Nothing, S::None},
        {S::None, P::Bareer, press, false, false, false, A::SpawnBarrier, S::None},
        {S::None, P::Dash, press, true, false, false, A::PassGate, S::None},
        {S::None, P::Demat, press, false, false, false, A::Nothing, S::None},
        {S::Dead, P::Dash, press, false, false, false, A::Nothing, S::Dead},
    };
    for (const Case& c : cases) {
        PowerFacts facts;
        facts.state = c.state;
        facts.zone = c.zone;
        facts.input = c.input;
        facts.inGate = c.inGate;
        facts.dashOrJetRuns = c.running;
        facts.jetSurface = c.surface;
        const PowerDecision decision = DecidePower(facts);
        EXPECT_EQ(decision.action, c.action) << PowerName(c.zone) << " from " << static_cast<int>(c.state);
        EXPECT_EQ(decision.next, c.next) << PowerName(c.zone) << " from " << static_cast<int>(c.state);
    }
}

TEST(HeroPowerDash, SpeedFallsLinearly) {
    EXPECT_FLOAT_EQ(DashSpeed(0.5f, 0.5f, 400.0f, true), 400.0f);
    // Half of the time is left, so the speed is 400 * 0.25 / 0.5 = 200, negative because he faces
    // left.
    EXPECT_FLOAT_EQ(DashSpeed(0.25f, 0.5f, 400.0f, false), -200.0f);
    EXPECT_FLOAT_EQ(DashSpeed(0.0f, 0.5f, 400.0f, true), 0.0f);
}

TEST(HeroPowerTeleport, HandleSweepsFromAboveForward) {
    struct Case {
        float angle;
        bool right;
        Vec3 expected;
    };
    // The offset is 8 * cos(angle) to the front and -8 * sin(angle) upwards, so -90 is straight
    // above and positive angles lie below the horizontal. At 45 both parts are 8 * 0.7071 = 5.657,
    // and facing left mirrors only x.
    const Case cases[] = {{-90, true, {0, 8, 0}},
                          {0, true, {8, 0, 0}},
                          {0, false, {-8, 0, 0}},
                          {-90, false, {0, 8, 0}},
                          {45, true, {5.657f, -5.657f, 0}}};
    for (const Case& c : cases) {
        // The centre is away from the origin, so a result that forgot to add it would fail.
        const Vec3 at = TeleportHandlePose({1, 2, 0}, c.angle, c.right, 8.0f).position;
        EXPECT_NEAR(at.x, c.expected.x + 1, 1e-3f) << c.angle;
        EXPECT_NEAR(at.y, c.expected.y + 2, 1e-3f) << c.angle;
    }
}

} // namespace
} // namespace varo

namespace varo::test {
namespace {

using HeroPowerDematTest = EngineTest;

TEST_F(HeroPowerDematTest, SetUpSwitchesThePassThroughBackOn) {
    const int player = Layers::NameToLayer("Player");
    const int demat = Layers::NameToLayer("Demat");
    // The matrix is asked by layer index, so both names must resolve before the checks mean
    // anything.
    ASSERT_GE(player, 0);
    ASSERT_GE(demat, 0);
    SetDematPassThrough(true);
    EXPECT_FALSE(CollisionMatrix::LayersCollide(player, demat));
    SetDematPassThrough(false);
    EXPECT_TRUE(CollisionMatrix::LayersCollide(player, demat));
}

} // namespace
} // namespace varo::test
