/*
 * Checks the link through which a board gives the hero his spawn point, lower limit, paint mode
 * and respawn record as callbacks. The link is set for a component standing in for the board and
 * lapses when that component's object is destroyed. One hero goes through both halves, with a
 * level reset between them to bring him back from his death.
 */
#include "hero/HeroBoardLink.h"

#include "framework/VaroMono.h"
#include "hero/HeroFixture.h"

#include <gtest/gtest.h>
#include <optional>

namespace varo::test {
namespace {

// Stands for the board, which sits above the hero and states what he needs.
class StandInBoard : public Component {};

class HeroBoardLinkTest : public HeroFixture {};

TEST_F(HeroBoardLinkTest, TheStatingBoardPlacesHimBoundsHisFallAndLapsesWhenItGoes) {
    VaroHero& hero = StandingHero();
    SceneObject& boardObject = Make("Board");
    int respawns = 0;
    HeroBoardLink::Board link;
    link.spawnPosition = [] { return std::optional<Vec3>(Vec3{5.0f, kFeet + 0.02f, 0.0f}); };
    link.heroLowerPosition = [] { return -5.0f; };
    link.paintModeActive = [] { return true; };
    link.recordRespawn = [&respawns] { ++respawns; };
    HeroBoardLink::Set(boardObject.AddComponent<StandInBoard>(), link);

    EXPECT_TRUE(VaroHero::PaintModeActive());
    EXPECT_FALSE(hero.InputsActive()) << "painting holds him";
    VaroMono::LevelReset();
    EXPECT_NEAR(hero.GetTransform().Position().x, 5.0f, 1e-4f) << "set up on the board's spawn point";

    hero.GetTransform().SetPosition({5.0f, -6.0f, 0.0f});
    Step();
    EXPECT_TRUE(hero.Dying()) << "below the board's limit";
    EXPECT_EQ(respawns, 1) << "the board keeps itself as the respawn";
    EXPECT_FALSE(log.Contains("No current VaroBoard on death"));

    VaroMono::LevelReset();
    // Destroyed at once, not at the end of a frame, because the next line already expects no
    // current link.
    SceneObject::DestroyImmediate(&boardObject);
    EXPECT_EQ(HeroBoardLink::Current(), nullptr);
    EXPECT_FALSE(VaroHero::PaintModeActive());
    // The same height of -6 that killed him under the limit of -5, so only the missing board can
    // explain that he lives.
    hero.GetTransform().SetPosition({5.0f, -6.0f, 0.0f});
    Step();
    EXPECT_FALSE(hero.Dying()) << "without a board (and without a limit of his own) he does not die";
    EXPECT_EQ(respawns, 1);
}

} // namespace
} // namespace varo::test
