/*
 * Dies once in the pit with a heavy zone painted, repaints the board differently, then watches the
 * recorded attempt and checks that the board returns to the repainted state. DieInThePit makes the
 * attempt and RepaintForTheNextTry makes the zones that must survive the watching, so they run in
 * that order before WatchReplay. The other tests stop the replay halfway with Escape, and check
 * that a plain retry or a change of board leaves no attempt to watch. Starting and restoring take
 * several frames, so the tests wait on the replay's state with a frame limit.
 */
#include "screen/AttemptReplay.h"

#include "boards/LevelPlayFixture.h"
#include "hero/VaroPowerZone.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace varo::test {
namespace {

// Watching the last attempt at the first board from the pause page: a run right, without the
// dash, into the pit.
class AttemptReplayTest : public LevelPlayTest {
protected:
    void SetUp() override {
        LevelPlayTest::SetUp();
        EnterLevel("W01_Level01");
        replay = GetEngine().Scenes().FindObjectOfType<AttemptReplay>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use replay
        // and button without checking them again.
        ASSERT_NE(replay, nullptr) << "the level interface holds the replay";
        button = replay->watchButton.Get();
        ASSERT_NE(button, nullptr);
    }

    using Spots = std::vector<std::pair<VaroPower, float>>; // power and x of each painted zone
    static Spots Zones() {
        Spots spots;
        for (const AttemptReplay::ZoneSpot& s : AttemptReplay::PaintedZones()) {
            // Rounding x lets the lists be compared exactly with whole numbers, and the sort below
            // makes the comparison independent of painting order.
            spots.emplace_back(s.power, std::round(s.position.x));
        }
        std::sort(spots.begin(), spots.end());
        return spots;
    }
    void PaintAt(VaroPower power, Vec3 at) {
        // Follows a full pointer gesture, down, stay and up at one point; the step afterwards lets
        // the engine process the new zone before anyone counts zones.
        painter->OnUseSpell(power);
        painter->OnSelectDown(at);
        painter->OnSelectStay(at);
        painter->OnSelectUp(at);
        Step();
    }

    // The attempt: a heavy zone at -8, Play, right until he falls; X frame by frame.
    std::vector<float> DieInThePit() {
        PaintAt(VaroPower::Heavy, {-8, -1, 0});
        painter->OnStartClick();
        Step();
        std::vector<float> xs;
        Key(Key::RightArrow, true);
        // The limit of 300 frames ends the run even if he never falls; the check after the loop
        // then reports it.
        for (int i = 0; i < 300 && !hero->Dying(); ++i) {
            Step();
            xs.push_back(X());
        }
        Key(Key::RightArrow, false);
        // The checks here are EXPECT because the ASSERT macros return without a value, which a
        // function returning a vector does not allow.
        EXPECT_TRUE(hero->Dying()) << "the pit";
        EXPECT_TRUE(StepUntil([&] { return !hero->Dying() && painter->IsPaintActive(); }, 400, "the reset"));
        Step(5);
        return xs;
    }

    // The player's own zones for the next try: the heavy erased, a dash before the pit.
    void RepaintForTheNextTry() {
        // The heavy zone is still there after the death, so it has to be erased by hand. OnEraser
        // is called again afterwards to leave erasing before the dash is painted.
        painter->OnEraser();
        painter->OnSelectDown({-8, -1, 0});
        painter->OnSelectUp({-8, -1, 0});
        painter->OnEraser();
        PaintAt(VaroPower::Dash, {1, -2, 0});
        ASSERT_EQ(Zones(), (Spots{{VaroPower::Dash, 1.0f}}));
    }

    AttemptReplay* replay = nullptr;
    SceneObject* button = nullptr;
};

TEST_F(AttemptReplayTest, TheAttemptPlaysAgainWithItsZonesThenTheBoardIsAsBeforeWatching) {
    EXPECT_FALSE(button->ActiveSelf()) << "nothing to watch before a death";
    const std::vector<float> attempt = DieInThePit();
    ASSERT_FALSE(attempt.empty());
    EXPECT_TRUE(replay->CanWatch());
    EXPECT_TRUE(button->ActiveSelf());
    RepaintForTheNextTry();
    // Taken after repainting, so it holds the counts the player had left just before watching,
    // which the replay must give back.
    const VaroAvailablePowerSetup counts = painter->CurrentPowers();

    replay->WatchReplay();
    ASSERT_TRUE(StepUntil([&] { return replay->CurrentState() == AttemptReplay::State::Watching; }, 400,
                          "the replay to start"));
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_EQ(Zones(), (Spots{{VaroPower::Heavy, -8.0f}})) << "the attempt's zones";
    EXPECT_FALSE(painter->IsPaintActive());
    // The player's keys do nothing while it plays: he would run left.
    Key(Key::LeftArrow, true);
    std::vector<float> watched;
    for (int i = 0; i < 400 && !hero->Dying(); ++i) {
        Step();
        watched.push_back(X());
    }
    Key(Key::LeftArrow, false);
    EXPECT_TRUE(hero->Dying()) << "he falls into the pit again";
    // Left is held during the whole replay, so ending more than 5 units right of the attempt's
    // first frame shows that the recorded input moved him.
    EXPECT_GT(watched.back(), attempt.front() + 5.0f) << "he ran right, as in the attempt";
    EXPECT_NEAR(watched.back(), attempt.back(), 1.0f) << "where the attempt ended";

    ASSERT_TRUE(StepUntil([&] { return replay->CurrentState() == AttemptReplay::State::Idle; }, 600,
                          "the board back as before"));
    EXPECT_TRUE(painter->IsPaintActive());
    EXPECT_EQ(Zones(), (Spots{{VaroPower::Dash, 1.0f}})) << "the player's zones are back";
    EXPECT_EQ(painter->CurrentPowers().Dash, counts.Dash);
    EXPECT_EQ(painter->CurrentPowers().Heavy, counts.Heavy);
    EXPECT_TRUE(replay->CanWatch()) << "the same attempt can be watched again";
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(AttemptReplayTest, CancelStopsTheReplayAndTheBoardResetsWithThePlayersZones) {
    DieInThePit();
    RepaintForTheNextTry();
    replay->WatchReplay();
    ASSERT_TRUE(StepUntil([&] { return replay->CurrentState() == AttemptReplay::State::Watching; }, 400,
                          "the replay to start"));
    Step(20);
    ASSERT_FALSE(hero->Dying());
    Key(Key::Escape, true);
    Step();
    Key(Key::Escape, false);
    // One frame after Escape the replay only has to have left Watching; putting the board back may
    // take longer, hence the wait for Idle.
    EXPECT_NE(replay->CurrentState(), AttemptReplay::State::Watching);
    ASSERT_TRUE(StepUntil([&] { return replay->CurrentState() == AttemptReplay::State::Idle; }, 600,
                          "the board back as before"));
    EXPECT_TRUE(painter->IsPaintActive());
    EXPECT_EQ(Zones(), (Spots{{VaroPower::Dash, 1.0f}}));
    EXPECT_LT(X(), -10.0f) << "back on the spawn";
}

TEST_F(AttemptReplayTest, ABoardCrossedOrAResetWithoutADeathLeavesNothingToWatch) {
    // A retry is no death: there is nothing to watch.
    painter->OnStartClick();
    Key(Key::RightArrow, true);
    Step(20);
    Key(Key::RightArrow, false);
    painter->OnRetryQuick();
    ASSERT_TRUE(StepUntil([&] { return painter->IsPaintActive() && !hero->Dying(); }, 400, "the retry"));
    Step(5);
    EXPECT_FALSE(replay->CanWatch());
    DieInThePit();
    ASSERT_TRUE(replay->CanWatch());
    // Moving to another board must drop the attempt, since its zones and run fit only the board
    // where it was made.
    painter->OnCheat_Board();
    Step(2);
    EXPECT_FALSE(replay->CanWatch()) << "the attempt belonged to Board01";
}

} // namespace
} // namespace varo::test
