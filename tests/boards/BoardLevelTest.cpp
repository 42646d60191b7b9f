/*
 * Walks the shipped level from its first board to its end with no keyboard input. On each board it
 * paints every granted zone, starts play and sets the hero down on the end object, and the next
 * pass of the loop needs that contact to have made the next board current. The order of the names
 * is therefore the order in which the boards must chain.
 */
#include "boards/BoardFixture.h"
#include "platform/SceneManager.h"

namespace varo::test {
namespace {

using BoardLevelTest = EngineTest;

// The shipped level: every board is painted with all it grants through the painter's select
// operations, then the hero is carried into each board's end until the level's end is logged.
TEST_F(BoardLevelTest, LevelBoardsArePaintableAndChainToTheLevelEnd) {
    ASSERT_NE(GetEngine().Scenes().LoadSceneNow("W01_Level01"), nullptr);
    Step(2);
    EXPECT_EQ(Errors(), 0u);
    VaroPainter2* painter = VaroPainter2::Single();
    VaroHero* hero = VaroHero::Single();
    ASSERT_NE(painter, nullptr);
    ASSERT_NE(hero, nullptr);

    const char* const names[] = {"Board01", "Board02", "Board03"};
    for (const char* name : names) {
        VaroBoard* board = VaroBoard::GetCurrent();
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(board->Object().Name(), name);
        ASSERT_NE(board->PaintCamera.Get(), nullptr);
        ASSERT_NE(board->SpawnPoint.Get(), nullptr);
        EXPECT_TRUE(painter->IsPaintActive());
        EXPECT_EQ(hero->GetTransform().Position().x, board->SpawnPoint->GetTransform().Position().x);

        // One zone per granted count, spread along the board's floor.
        const Vec3 center = board->GetTransform().Position();
        // x is not reset between powers, so no two zones share a spot: they fall at -12, -7, -2, 3
        // and so on from the centre. The IsInBoard check stops the test if a board grants more
        // than this row can hold.
        float x = center.x - 12.0f;
        int painted = 0;
        for (int p = 2; p <= 10; ++p) {
            const auto power = static_cast<VaroPower>(p);
            painter->OnUseSpell(power);
            for (int n = 0; n < board->Powers.GetPower(power); ++n) {
                const Vec3 at{x, center.y, 0};
                ASSERT_TRUE(board->IsInBoard(at)) << name << " " << x;
                painter->OnSelectDown(at);
                painter->OnSelectStay(at);
                painter->OnSelectUp(at);
                x += 5.0f;
                ++painted;
            }
            EXPECT_EQ(painter->CurrentPowers().GetPower(power), 0) << name << " " << PowerName(power);
        }
        Step();
        // The loop tries nine power values but this sum names seven, so the totals agree only
        // while the level grants none of the others.
        EXPECT_EQ(
            VaroPowerZone::GetPowerQt(VaroPower::Dash) + VaroPowerZone::GetPowerQt(VaroPower::Jet) +
                VaroPowerZone::GetPowerQt(VaroPower::InstantStop) +
                VaroPowerZone::GetPowerQt(VaroPower::Demat) + VaroPowerZone::GetPowerQt(VaroPower::Teleport) +
                VaroPowerZone::GetPowerQt(VaroPower::Heavy) + VaroPowerZone::GetPowerQt(VaroPower::Bareer),
            painted);
        painter->OnStartClick();
        EXPECT_FALSE(painter->IsPaintActive());

        SceneObject* end = board->Object().FindChild("End");
        if (end == nullptr) {
            end = board->Object().FindChild("LevelEnd");
        }
        ASSERT_NE(end, nullptr);
        hero->GetTransform().SetPosition(end->GetTransform().Position());
        // Setting the position changes no board by itself; these frames let the end's trigger
        // notice the hero before GetCurrent is read again.
        Step(3);
    }
    EXPECT_EQ(log.Count("Level W01_Level01 finished"), 1u);
    EXPECT_TRUE(log.Contains("Switching to board Board03"));
}

} // namespace
} // namespace varo::test
