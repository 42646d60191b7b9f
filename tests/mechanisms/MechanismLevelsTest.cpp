#include "boards/BoardFixture.h"
#include "boards/LevelPlayFixture.h"
#include "flow/VaroManageLevels.h"
#include "mechanisms/VaroBalance.h"
#include "mechanisms/VaroBridge.h"
#include "mechanisms/VaroPillars.h"
#include "mechanisms/VaroPlatform.h"
#include "mechanisms/VaroRollingRock.h"
#include "mechanisms/VaroSmasher.h"
#include "mechanisms/VaroStepGate.h"
#include "platform/SceneManager.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "platform/physics/Body.h"
#include "support/InputEvents.h"

#include <functional>
#include <memory>
#include <string>

namespace varo::test {
namespace {

// The shipped mechanism levels entered through the level manager and played with the keyboard:
// each board is painted through the painter's select operations, then crossed.
class MechanismLevelsTest : public LevelPlayTest {
protected:
    // "Board01/Balance": a board by name, then the path under it.
    SceneObject* Object(const std::string& path) {
        const std::size_t slash = path.find('/');
        SceneObject* root = GetEngine().Scenes().FindObject(path.substr(0, slash));
        return root != nullptr && slash != std::string::npos ? root->FindChild(path.substr(slash + 1)) : root;
    }
    template <class T>
    T* Find(const std::string& path) {
        SceneObject* o = Object(path);
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }

    // Runs right until the condition holds.
};

TEST_F(MechanismLevelsTest, Level04BalanceStepGateAndBridge) {
    EnterLevel("W01_Level04");
    // --- Board01: the wall stops him on pan 2; heavy sinks it to the corridor under the wall.
    PaintAndPlay("Board01", {{VaroPower::Heavy, {-2.5f, -2.5f, 0}}});
    auto* balance = Find<VaroBalance>("Board01/Balance");
    ASSERT_NE(balance, nullptr);
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return X() > -2.0f && hero->Found().rigidBody->Velocity().x < 0.1f; }, 300,
                          "the wall"));
    Key(Key::RightArrow, false);
    Key(Key::Space, true);
    ASSERT_TRUE(StepUntil([&] { return balance->m_CurLerp >= 1.0f; }, 200, "pan 2 down"));
    EXPECT_LT(Y(), -4.5f) << "he went down with it";
    Key(Key::Space, false);
    Step(5);
    EXPECT_EQ(balance->m_CurLerp, 1.0f) << "it stays down when the weight leaves";
    ASSERT_TRUE(RunRightUntil([&] { return Current() == "Board02"; }, 300, "Board02"));

    // --- Board02: heavy on the plate raises the gate.
    PaintAndPlay("Board02", {{VaroPower::Heavy, {40.0f, -4.9f, 0}}});
    auto* gate = Find<VaroStepGate>("Board02/StepGate");
    ASSERT_NE(gate, nullptr);
    ASSERT_TRUE(RunRightUntil([&] { return X() > 39.6f; }, 300, "the plate"));
    Step(10);
    Key(Key::Space, true);
    ASSERT_TRUE(StepUntil([&] { return gate->m_CurLerp >= 1.0f; }, 200, "the gate open"));
    Key(Key::Space, false);
    Step(2);
    ASSERT_TRUE(RunRightUntil([&] { return Current() == "Board03"; }, 400, "Board03"));

    // --- Board03: he waits for the bridge to come out, then runs across.
    PaintAndPlay("Board03", {{VaroPower::InstantStop, {70.0f, 0.0f, 0}}});
    auto* bridge = Find<VaroBridge>("Board03/Bridge");
    ASSERT_NE(bridge, nullptr);
    ASSERT_TRUE(RunRightUntil([&] { return X() > 80.0f; }, 300, "the pit's edge"));
    ASSERT_TRUE(StepUntil([&] { return bridge->m_CurStretchRatio >= 1.0f; }, 400, "the bridge out"));
    ASSERT_TRUE(
        RunRightUntil([&] { return log.Contains("Level W01_Level04 finished"); }, 300, "the level's end"));
    EXPECT_FALSE(hero->Dying());
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(MechanismLevelsTest, Level05PlatformsSmashersPillarsAndARock) {
    EnterLevel("W01_Level05");
    // --- Board01: the ferry waits for him, the lift takes him up to the ledge.
    PaintAndPlay("Board01", {{VaroPower::Dash, {-12.0f, -1.0f, 0}}});
    auto* ferry = Find<VaroPlatform>("Board01/Ferry");
    ASSERT_NE(ferry, nullptr);
    Step(100);
    EXPECT_NEAR(ferry->m_Platform->GetTransform().Position().x, -5.9f, 1e-3f) << "waiting for him";
    ASSERT_TRUE(RunRightUntil([&] { return X() > -5.0f; }, 200, "on the ferry"));
    ASSERT_TRUE(
        StepUntil([&] { return !ferry->m_wait && ferry->m_WaitTimeLeft > 0.5f; }, 400, "across the pit"));
    ASSERT_TRUE(RunRightUntil([&] { return X() > 16.0f; }, 300, "on the lift"));
    auto* lift = Find<VaroPlatform>("Board01/Lift");
    ASSERT_TRUE(StepUntil([&] { return !lift->m_wait && !lift->m_Forward; }, 400, "the lift at the top"));
    ASSERT_TRUE(RunRightUntil([&] { return Current() == "Board02"; }, 200, "Board02"));

    // --- Board02: under each smasher while it shakes, never while it strikes.
    PaintAndPlay("Board02", {{VaroPower::Dash, {34.0f, 7.0f, 0}}});
    auto* a = Find<VaroSmasher>("Board02/SmasherA");
    auto* b = Find<VaroSmasher>("Board02/SmasherB");
    ASSERT_TRUE(a != nullptr && b != nullptr);
    for (VaroSmasher* s : {a, b}) {
        PassUnderSmasher(*s);
    }
    ASSERT_TRUE(RunRightUntil([&] { return Current() == "Board03"; }, 200, "Board03"));

    // --- Board03: under each pillar while it is up; the rock pushed into the grinder breaks.
    PaintAndPlay("Board03", {{VaroPower::Dash, {78.0f, 7.0f, 0}}});
    for (const char* name : {"Board03/PillarA", "Board03/PillarB"}) {
        auto* p = Find<VaroPillars>(name);
        ASSERT_NE(p, nullptr);
        const float x = p->start.x;
        ASSERT_TRUE(RunRightUntil([&] { return X() > x - 4.5f; }, 300, "the pillar"));
        ASSERT_TRUE(StepUntil([&] { return p->goStart && p->currentAt > 0.85f; }, 300, "the pillar rising"));
        ASSERT_TRUE(RunRightUntil([&] { return X() > x + 3.0f; }, 100, "past the pillar"));
        ASSERT_FALSE(hero->Dying()) << name;
    }
    SceneObject* rock = Object("Board03/Boulder/Rock");
    ASSERT_NE(rock, nullptr);
    ASSERT_TRUE(RunRightUntil([&] { return !rock->ActiveSelf(); }, 400, "the rock broken"));
    ASSERT_TRUE(
        RunRightUntil([&] { return log.Contains("Level W01_Level05 finished"); }, 300, "the level's end"));
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test

namespace varo::test {
namespace {

// A retry in the middle of every cycle puts each mechanism of the level back at its start.
TEST_F(MechanismLevelsTest, ARetryMidCyclePutsEveryMechanismBack) {
    EnterLevel("W01_Level05");
    auto* ferry = Find<VaroPlatform>("Board01/Ferry");
    auto* smasher = Find<VaroSmasher>("Board02/SmasherA");
    auto* pillar = Find<VaroPillars>("Board03/PillarA");
    SceneObject* rock = Object("Board03/Boulder/Rock");
    ASSERT_TRUE(ferry && smasher && pillar && rock);
    const Vec3 rockStart = rock->GetComponent<VaroRollingRock>()->positionRocks.at(0).position;
    ferry->m_wait = false; // as if the hero had boarded
    rock->GetComponent<Body>()->SetVelocity({-6.0f, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return smasher->m_IsMovedDown; }, 300, "the smasher down"));
    EXPECT_GT(ferry->m_Platform->GetTransform().Position().x, -5.0f);
    EXPECT_LT(rock->GetTransform().Position().x, rockStart.x - 1.0f);

    VaroMono::LevelReset();
    EXPECT_EQ(ferry->m_Platform->GetTransform().Position(), ferry->m_Points[0]->GetTransform().Position());
    EXPECT_TRUE(ferry->m_wait);
    EXPECT_EQ(smasher->m_smasher->GetTransform().Position(), smasher->m_initialPos);
    EXPECT_FALSE(smasher->m_IsMovedDown);
    EXPECT_EQ(pillar->GetTransform().Position(), pillar->start) << "set-up places it at startAt";
    EXPECT_EQ(rock->GetTransform().Position(), rockStart);
    Step();
    EXPECT_NEAR(rock->GetComponent<Body>()->Velocity().x, 0.0f, 1e-3f);
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
