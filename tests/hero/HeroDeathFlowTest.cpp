#include <gtest/gtest.h>

#include "boards/VaroBoard.h"
#include "flow/VaroManageLevels.h"
#include "hero/VaroHero.h"
#include "support/EngineFixture.h"

namespace varo::test {
namespace {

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
