#include "boards/LevelPlayFixture.h"
#include "boards/VaroBoard.h"
#include "boards/VaroPainter2.h"
#include "enemies/VaroEnemy.h"
#include "enemies/VaroEnemyB.h"
#include "enemies/VaroEnemyD.h"
#include "enemies/VaroMoveRush.h"
#include "enemies/VaroMoveWalk.h"
#include "flow/VaroManageLevels.h"
#include "hero/VaroBareer.h"
#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "platform/SceneManager.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "platform/physics/Body.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace varo::test {
namespace {

// The enemies' level, entered through the root scene and played with keyboard input: each
// board is painted through the power bar, then crossed.
class EnemyLevelPlayTest : public LevelPlayTest {
protected:
    void SetUp() override {
        LevelPlayTest::SetUp();
        EnterLevel("W01_Level03");
    }

    void Action(bool down) {
        Key(Key::Space, down);
        Step();
    }
    bool In(VaroPower power) const { return hero->CurrentPowerAtPosition() == power; }
    VaroEnemyB* Charger(const std::string& name) const {
        for (const auto& ref : VaroMono::Registers()) {
            if (auto* enemy = dynamic_cast<VaroEnemyB*>(ref.Get());
                enemy != nullptr && enemy->Object().Name() == name) {
                return enemy;
            }
        }
        return nullptr;
    }
    VaroEnemy* Enemy(const std::string& name) const {
        for (const auto& ref : VaroMono::Registers()) {
            if (auto* enemy = dynamic_cast<VaroEnemy*>(ref.Get());
                enemy != nullptr && enemy->Object().Name() == name) {
                return enemy;
            }
        }
        return nullptr;
    }
    // Runs into the zone, then fires from it until the enemy is gone.
    void ShootFromZone(VaroPower power, const VaroEnemy& target) {
        Key(Key::RightArrow, true);
        ASSERT_TRUE(StepUntil([&] { return In(power) && hero->Grounded(); }, 300, "the zone"));
        Key(Key::RightArrow, false);
        Step(10);
        for (int shot = 0; shot < 20 && target.Object().ActiveSelf(); ++shot) {
            Action(true);
            Action(false);
            Step(20);
        }
        EXPECT_FALSE(target.Object().ActiveSelf()) << target.Object().Name() << " survived";
        EXPECT_FALSE(hero->Dying());
    }
    static float EnemyX(const VaroEnemy& e) { return e.GetTransform().Position().x; }
    static bool FacingRight(const VaroEnemy& e) { return e.GetTransform().LocalScale().x > 0.0f; }
};

TEST_F(EnemyLevelPlayTest, ABarrierBreaksTheChargerAndDematerialisedTheHeroLetsTheNextOnePass) {
    // --- Board01: a barrier ahead of him while the charger is on the far side of it; the
    // charger breaks itself on it, and a jet up the barrier takes him over.
    VaroEnemyB* guard = Charger("ENM__TypeB_Guard");
    ASSERT_NE(guard, nullptr);
    PaintAndPlay("Board01", {{VaroPower::Bareer, {-10, -1, 0}}, {VaroPower::Jet, {-4, -1, 0}}});
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return In(VaroPower::Bareer); }, 100, "the barrier zone"));
    Key(Key::RightArrow, false);
    ASSERT_TRUE(StepUntil([&] { return EnemyX(*guard) > 3.0f; }, 600, "the charger away to the right"));
    Action(true);
    Action(false);
    ASSERT_EQ(VaroBareer::All().size(), 1u) << "no barrier raised";
    const VaroBareer* barrier = VaroBareer::All().front().Get();
    EXPECT_NEAR(barrier->GetTransform().Position().x, X() + 10.0f, 0.5f);
    ASSERT_TRUE(StepUntil([&] { return !guard->Object().ActiveSelf(); }, 800, "the charger's end"));
    EXPECT_FALSE(hero->Dying());
    EXPECT_LT(barrier->m_CurLifePoints, barrier->LifePoints) << "its spikes wore the barrier";
    EXPECT_TRUE(log.Contains("Ennemy ENM__TypeB_Guard was 1 HP. It's taking 1 damage. 0 hp remaining."));
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return In(VaroPower::Jet) && hero->Found().rigidBody->Velocity().x < 0.5f; },
                          200, "the barrier's foot"));
    Action(true);
    Action(false);
    ASSERT_TRUE(StepUntil([&] { return Current() == "Board02"; }, 300, "Board02"));
    Key(Key::RightArrow, false);
    Step(2);

    // --- Board02: the corridor's charger walks through him while he holds dematerialise.
    VaroEnemyB* corridor = Charger("ENM__TypeB_Corridor");
    ASSERT_NE(corridor, nullptr);
    const Vec3 zone{40, -1, 0};
    PaintAndPlay("Board02", {{VaroPower::Demat, zone}});
    // In while it walks away, holding the action from the start.
    ASSERT_TRUE(
        StepUntil([&] { return FacingRight(*corridor) && EnemyX(*corridor) > 46.0f; }, 1500, "its back"));
    Key(Key::Space, true);
    Key(Key::RightArrow, true);
    // Dematerialised, he holds still.
    ASSERT_TRUE(StepUntil([&] { return hero->CurrentDemat(); }, 200, "the demat zone"));
    Key(Key::RightArrow, false);
    ASSERT_TRUE(StepUntil([&] { return !FacingRight(*corridor) && EnemyX(*corridor) < X() - 2.2f; }, 1500,
                          "the charger past him"))
        << "charger at " << EnemyX(*corridor) << " facing right " << FacingRight(*corridor) << " walk "
        << corridor->m_walk->m_moveActive << " stop " << corridor->m_walk->m_stop << " rush "
        << corridor->m_rush->m_moveActive << " v " << corridor->RigidBody()->Velocity().x << " y "
        << corridor->GetTransform().Position().y;
    EXPECT_FALSE(hero->Dying());
    EXPECT_TRUE(corridor->Object().ActiveSelf());
    Key(Key::Space, false);
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return Current() == "Board03"; }, 400, "Board03"));
    Key(Key::RightArrow, false);
    Step(2);

    // --- Board03: shots from the fire zone clear the walker off the middle floor.
    VaroEnemy* walker = Enemy("ENM__TypeA_Walker");
    ASSERT_NE(walker, nullptr);
    PaintAndPlay("Board03", {{VaroPower::Fire, {75, -1, 0}}});
    ShootFromZone(VaroPower::Fire, *walker);
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return Current() == "Board04"; }, 400, "Board04"));
    Key(Key::RightArrow, false);
    Step(2);

    // --- Board04: the shooter never sees him in the fire zone, but his shots reach it.
    VaroEnemy* shooter = Enemy("ENM__TypeE_Shooter");
    ASSERT_NE(shooter, nullptr);
    PaintAndPlay("Board04", {{VaroPower::Fire, {120, -1, 0}}});
    ShootFromZone(VaroPower::Fire, *shooter);
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return Current() == "Board05"; }, 400, "Board05"));
    Key(Key::RightArrow, false);
    Step(2);

    // --- Board05: from the fire zone the first ambusher rises and falls to his shots, then the
    // second, which its controller held back until then.
    auto* first = dynamic_cast<VaroEnemyD*>(Enemy("ENM__TypeD_First"));
    auto* second = dynamic_cast<VaroEnemyD*>(Enemy("ENM__TypeD_Second"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetDState(), VaroEnemyD::DState::Hidden) << "he is too far at the start";
    PaintAndPlay("Board05", {{VaroPower::Fire, {171.5f, -1, 0}}});
    ShootFromZone(VaroPower::Fire, *first);
    EXPECT_NE(second->GetDState(), VaroEnemyD::DState::Hidden) << "the first gone, the second comes out";
    ShootFromZone(VaroPower::Fire, *second);
    Key(Key::RightArrow, true);
    ASSERT_TRUE(
        StepUntil([&] { return log.Contains("Level W01_Level03 finished"); }, 400, "the level's end"));
    EXPECT_FALSE(hero->Dying());
    EXPECT_EQ(Errors(), 0u);
}

// Without a barrier the charger runs him down.
TEST_F(EnemyLevelPlayTest, TheChargerKillsAHeroWithoutItsAnswer) {
    painter->OnStartClick();
    Key(Key::RightArrow, true);
    ASSERT_TRUE(StepUntil([&] { return hero->Dying(); }, 600, "the charger"));
    EXPECT_TRUE(log.Contains("Hero is taking 1 damage. 0 HP left."));
}

} // namespace
} // namespace varo::test
