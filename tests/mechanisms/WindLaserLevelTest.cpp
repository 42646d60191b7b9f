#include "boards/BoardFixture.h"
#include "boards/LevelPlayFixture.h"
#include "hero/VaroPowerZone.h"
#include "mechanisms/BreakCollider.h"
#include "mechanisms/Laser.h"
#include "mechanisms/VaroWind.h"
#include "platform/SceneManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "support/InputEvents.h"

#include <cmath>
#include <functional>
#include <string>

namespace varo::test {

namespace {

// The wind and laser level entered through the level manager and crossed with the keyboard.
class WindLaserLevelTest : public LevelPlayTest {
protected:
    template <class T>
    T* Find(const std::string& board, const std::string& path) {
        SceneObject* root = GetEngine().Scenes().FindObject(board);
        SceneObject* o = root != nullptr ? root->FindChild(path) : nullptr;
        return o != nullptr ? o->GetComponent<T>() : nullptr;
    }
    void Play(const std::string& board) {
        ASSERT_EQ(Current(), board);
        ASSERT_TRUE(painter->IsPaintActive());
        painter->OnStartClick();
        Step();
        ASSERT_FALSE(painter->IsPaintActive());
    }
    // Waits on the safe ledge for a gust to blow itself out.
    void WaitForTheLull(const VaroWind& wind) {
        ASSERT_TRUE(StepUntil([&] { return wind.m_CurAmplitude > 0.9f; }, 400, "a gust"));
        ASSERT_TRUE(StepUntil([&] { return wind.m_CurAmplitude == 0.0f; }, 400, "the lull"));
    }
    // Holds the action key where he stands through the next gust: he must not move.
    void HoldThroughTheGust(const VaroWind& wind, const std::function<bool()>& powerOn) {
        Key(Key::Space, true);
        Step(2);
        EXPECT_TRUE(powerOn());
        const float x = X();
        ASSERT_TRUE(StepUntil([&] { return wind.m_CurAmplitude > 0.9f; }, 200, "the gust"));
        ASSERT_TRUE(StepUntil([&] { return wind.m_CurAmplitude == 0.0f; }, 300, "the gust's end"));
        EXPECT_NEAR(X(), x, 0.3f) << "moved by the gust";
        Key(Key::Space, false);
        Step();
    }
    // Crosses a board of gusts: from the ledge in a lull to the painted spot, the power held
    // through the gust, on in the next lull.
    void CrossTheGusts(const std::string& board, float originX, const std::function<bool()>& powerOn) {
        const auto* wind = Find<VaroWind>(board, "Headwind");
        ASSERT_NE(wind, nullptr);
        ASSERT_TRUE(RunRightUntil([&] { return X() > originX - 14.5f; }, 300, "the ledge's edge"));
        WaitForTheLull(*wind);
        ASSERT_TRUE(RunRightUntil([&] { return X() > originX - 0.5f; }, 200, "the painted zone"));
        HoldThroughTheGust(*wind, powerOn);
        ASSERT_FALSE(hero->Dying());
        ASSERT_TRUE(RunRightUntil([&] { return Current() != board; }, 200, "the board's end"));
    }

    // Board01 with heavy, Board02 dematerialised: on to Board03.
    void CrossTheWindBoards() {
        EnterLevel("W01_Level06");
        // --- Board01: heavy holds him on the ground through the gust.
        PaintAndPlay("Board01", VaroPower::Heavy, {0, -3, 0});
        CrossTheGusts("Board01", 0.0f, [&] { return hero->CurrentHeavy(); });
        ASSERT_EQ(Current(), "Board02");

        // --- Board02: dematerialised, the wind goes through him.
        PaintAndPlay("Board02", VaroPower::Demat, {52, -3, 0});
        CrossTheGusts("Board02", 52.0f, [&] { return hero->CurrentDemat(); });
        ASSERT_EQ(Current(), "Board03");
    }
    // Waits for the first beam to go off, then runs past the second before it burns.
    void PastTheBeams(float from) {
        auto* first = Find<Laser>("Board03", "LaserA");
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(RunRightUntil([&] { return X() > from; }, 300, "before the beams"));
        ASSERT_TRUE(
            StepUntil([&] { return first->CurrentPhase() == Laser::Phase::Active; }, 400, "the beam"));
        ASSERT_TRUE(
            StepUntil([&] { return first->CurrentPhase() == Laser::Phase::Off; }, 400, "the beam off"));
        ASSERT_TRUE(RunRightUntil([&] { return X() > 108.0f; }, 150, "past both beams"));
        ASSERT_FALSE(hero->Dying());
    }
};

TEST_F(WindLaserLevelTest, Level06GustsWeatheredHeavyThenDematerialisedThenTwoLasersAndAWall) {
    ASSERT_NO_FATAL_FAILURE(CrossTheWindBoards());
    // --- Board03: past both beams in the moment both are off, then through the wall.
    Play("Board03");
    PastTheBeams(92.0f);
    SceneObject* wall = GetEngine().Scenes().FindObject("Board03")->FindChild("Breakable/Wall");
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(RunRightUntil([&] { return !wall->ActiveSelf(); }, 300, "the wall broken"));
    const auto* crumble = Find<AudioSource>("Board03", "Breakable/Crumble");
    ASSERT_NE(crumble, nullptr);
    EXPECT_TRUE(crumble->IsPlaying()) << "the wall breaks with a sound";
    ASSERT_TRUE(
        RunRightUntil([&] { return log.Contains("Level W01_Level06 finished"); }, 300, "the level's end"));
    EXPECT_FALSE(hero->Dying());
    EXPECT_FALSE(log.Contains("Hero is taking")) << "hurt on the way";
}

// Dematerialised under the first laser, he lets a whole beam pass through him.
TEST_F(WindLaserLevelTest, Level06DematerialisedUnderABurningBeam) {
    ASSERT_NO_FATAL_FAILURE(CrossTheWindBoards());
    PaintAndPlay("Board03", VaroPower::Demat, {96, -3, 0});
    auto* first = Find<Laser>("Board03", "LaserA");
    ASSERT_TRUE(RunRightUntil([&] { return X() > 88.0f; }, 300, "the first beam's side"));
    ASSERT_TRUE(StepUntil([&] { return first->CurrentPhase() == Laser::Phase::Off; }, 400, "the beam off"));
    ASSERT_TRUE(RunRightUntil([&] { return X() > 95.5f; }, 100, "under the beam"));
    Key(Key::Space, true);
    ASSERT_TRUE(StepUntil([&] { return first->CurrentPhase() == Laser::Phase::Active; }, 400, "the beam"));
    Step(25);
    EXPECT_TRUE(hero->CurrentDemat());
    EXPECT_TRUE(first->deadzone->Object().ActiveInHierarchy()) << "burning through him";
    ASSERT_TRUE(StepUntil([&] { return first->CurrentPhase() == Laser::Phase::Off; }, 400, "the beam off"));
    Key(Key::Space, false);
    Step(5);
    EXPECT_FALSE(hero->Dying());
    EXPECT_FALSE(log.Contains("Hero is taking")) << "hurt under the beam";
    // Materialised, he goes on when both beams are off.
    PastTheBeams(97.0f);
}

// Without the painted power the gust wins: it blows him back into the pit behind him.
TEST_F(WindLaserLevelTest, Level06GustBlowsAnUnpoweredHeroIntoThePit) {
    EnterLevel("W01_Level06");
    Play("Board01");
    const auto* wind = Find<VaroWind>("Board01", "Headwind");
    ASSERT_NE(wind, nullptr);
    ASSERT_TRUE(RunRightUntil([&] { return X() > -14.5f; }, 300, "the ledge's edge"));
    WaitForTheLull(*wind);
    ASSERT_TRUE(RunRightUntil([&] { return wind->m_CurAmplitude > 0.5f; }, 200, "the next gust"));
    EXPECT_TRUE(StepUntil([&] { return hero->Dying(); }, 200, "the fall"));
}

} // namespace
} // namespace varo::test
