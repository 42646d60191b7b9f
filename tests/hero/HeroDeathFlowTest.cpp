#include "boards/VaroBoard.h"
#include "flow/VaroManageLevels.h"
#include "framework/VaroLevelEvents.h"
#include "hero/HeroFixture.h"
#include "hero/VaroHero.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace varo::test {
namespace {

constexpr const char* kNoReload = "Cannot reload scene Test: it is not in the build list";

// The hero tells the level of his death; a level manager, when there is one, waits and resets
// the level in place. (Without one the hero reloads the scene himself: HeroTest covers that.)
class HeroDeathNotice : public HeroFixture {
protected:
    // A level manager with no transition effect: a reset it starts happens at once.
    void LevelManager() {
        Make("Level Manager").AddComponent<VaroManageLevels>();
        ASSERT_NE(VaroManageLevels::Single(), nullptr);
    }
    // Records every death notice for as long as the test runs.
    void Listen() {
        VaroLevelEvents::HeroDied().Subscribe(
            Make("Listener"), [this](const VaroLevelEvents::HeroDeath& death) { heard.push_back(death); });
    }
    std::vector<VaroLevelEvents::HeroDeath> heard;
};

TEST_F(HeroDeathNotice, TheManagerWaitsTheHerosDelayThenResetsTheLevel) {
    LevelManager();
    Listen();
    VaroHero& hero = StandingHero();
    hero.WaitingTimeBeforeReLoad = 0.5f;
    hero.Die(false);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FALSE(heard[0].quickRestart);
    EXPECT_FLOAT_EQ(heard[0].reloadDelay, 0.5f);
    EXPECT_EQ(hero.PowerState(), VaroHeroState::Dead) << "his own death steps come first";
    EXPECT_FALSE(hero.Found().footCollider->Enabled());

    Step(20); // 0.4 s of the 0.5 s wait
    EXPECT_TRUE(hero.Dying());
    EXPECT_FALSE(log.Contains("Reset Level"));
    Step(6);
    EXPECT_TRUE(log.Contains("Reset Level", LogLevel::Info));
    EXPECT_FALSE(hero.Dying()) << "the reset set him up again";
    EXPECT_EQ(hero.PowerState(), VaroHeroState::None);
    EXPECT_FALSE(log.Contains(kNoReload)) << "the hero's own reload stays unused";
}

TEST_F(HeroDeathNotice, AQuickRestartIsResetAtOnceWithoutTheWait) {
    LevelManager();
    Listen();
    VaroHero& hero = StandingHero();
    hero.Die(true);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].quickRestart);
    EXPECT_TRUE(log.Contains("Reset Level", LogLevel::Info));
    EXPECT_FALSE(hero.Dying());
    EXPECT_FALSE(log.Contains(kNoReload));
}

// The shipped root scene and first level: a death goes through the level manager's transition
// and resets the level in place, with the same board active again.
class HeroDeathFlow : public EngineTest {};

TEST_F(HeroDeathFlow, AQuickDeathResetsTheLevelInPlaceThroughTheLevelManager) {
    SceneManager& scenes = GetEngine().Scenes();
    ASSERT_NE(scenes.LoadSceneNow("root", LoadMode::Single), nullptr);
    ASSERT_NE(scenes.LoadSceneNow("W01_Level01", LoadMode::Additive), nullptr);
    Step(10);
    ASSERT_NE(VaroManageLevels::Single(), nullptr);
    VaroHero* hero = VaroHero::Single();
    ASSERT_NE(hero, nullptr);
    VaroBoard* board = VaroBoard::GetCurrent();
    ASSERT_NE(board, nullptr);
    Scene* level = scenes.GetSceneByName("W01_Level01");

    hero->Die(true);
    EXPECT_EQ(VaroBoard::RespawnName(), board->BoardName()) << "the board keeps itself as the respawn";
    Step(240);
    EXPECT_TRUE(log.Contains("Reset Level", LogLevel::Info));
    EXPECT_FALSE(log.Contains("No Current Board for the reload !", LogLevel::Error));
    EXPECT_EQ(scenes.GetSceneByName("W01_Level01"), level) << "the scene is not reloaded";
    EXPECT_EQ(VaroHero::Single(), hero);
    EXPECT_FALSE(hero->Dying()) << "the reset set the hero up again";
    EXPECT_EQ(VaroBoard::GetCurrent(), board);
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
