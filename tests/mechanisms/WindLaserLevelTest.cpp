#include "boards/BoardFixture.h"
#include "boards/LevelPlayFixture.h"
#include "mechanisms/BreakCollider.h"
#include "mechanisms/Laser.h"
#include "mechanisms/VaroWind.h"
#include "platform/SceneManager.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "support/InputEvents.h"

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
};

TEST_F(WindLaserLevelTest, Level06HeadwindLaserAndBreakableWall) {
    EnterLevel("W01_Level06");
    // --- Board01: the headwind holds him back; he crosses in the lull between gusts.
    Play("Board01");
    auto* wind = Find<VaroWind>("Board01", "Headwind");
    ASSERT_NE(wind, nullptr);
    ASSERT_TRUE(RunRightUntil([&] { return X() > -7.0f; }, 300, "the wind's edge"));
    ASSERT_TRUE(StepUntil([&] { return wind->m_CurAmplitude > 0.9f; }, 400, "a gust"));
    ASSERT_TRUE(StepUntil([&] { return wind->m_CurAmplitude == 0.0f; }, 400, "the lull"));
    ASSERT_TRUE(RunRightUntil([&] { return Current() == "Board02"; }, 300, "Board02"));

    // --- Board02: past the laser while it is off, then through the wall that breaks.
    Play("Board02");
    auto* laser = Find<Laser>("Board02", "LaserA");
    ASSERT_NE(laser, nullptr);
    ASSERT_TRUE(RunRightUntil([&] { return X() > 44.0f; }, 300, "the laser"));
    ASSERT_TRUE(StepUntil([&] { return laser->CurrentPhase() == Laser::Phase::Active; }, 400, "the beam"));
    ASSERT_TRUE(StepUntil([&] { return laser->CurrentPhase() == Laser::Phase::Off; }, 400, "the beam off"));
    ASSERT_TRUE(RunRightUntil([&] { return X() > 52.0f; }, 100, "past the laser"));
    ASSERT_FALSE(hero->Dying());
    SceneObject* wall = GetEngine().Scenes().FindObject("Board02")->FindChild("Breakable/Wall");
    ASSERT_NE(wall, nullptr);
    ASSERT_TRUE(RunRightUntil([&] { return !wall->ActiveSelf(); }, 300, "the wall broken"));
    ASSERT_TRUE(
        RunRightUntil([&] { return log.Contains("Level W01_Level06 finished"); }, 300, "the level's end"));
    EXPECT_FALSE(hero->Dying());
}

} // namespace
} // namespace varo::test
