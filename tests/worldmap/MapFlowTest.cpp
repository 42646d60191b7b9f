#include "boards/VaroEndLevel.h"
#include "flow/FlowFixture.h"
#include "flow/LoadSceneCustom.h"
#include "platform/app/Advertisements.h"
#include "progress/VaroSave.h"
#include "progress/WorldData.h"
#include "worldmap/VaroWaypointScript.h"
#include "worldmap/VaroWorldMapCharacter.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// The game's loop through the map: the root scene's level manager shows the map, the map
// launches a level, the level's end brings the player back and the map shows the result.
class MapFlowTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        save = &root->CreateObject("SaveStore").AddComponent<VaroSave>();
        save->SetSlotNbr(0);
        manager->m_WorldMapName = "FlowMap";
    }
    void ShowMap() {
        manager->LoadScene(VaroLevelState::WorldMap, TransitionCamera::ETransition::None);
        ASSERT_TRUE(CoverAndFinish());
        ASSERT_EQ(Active(), "FlowMap");
        Step();
    }
    VaroWaypointScript* Waypoint(const char* name) {
        return GetEngine()
            .Scenes()
            .ActiveScene()
            ->FindPath(std::string("WorldMap/") + name)
            ->GetComponent<VaroWaypointScript>();
    }
    // (The fixtures' data has no input map: the launch button is the shipped map's business.)
    void PressSubmit() { VaroWorldMapCharacter::single()->LaunchLevel(); }

    VaroSave* save = nullptr;
};

TEST_F(MapFlowTest, ALevelLaunchedFromTheMapReturnsToItCompleted) {
    ShowMap();
    PressSubmit();
    ASSERT_TRUE(manager->TransitionRunning());
    ASSERT_TRUE(CoverAndFinish());
    EXPECT_EQ(Active(), "LevelA");
    EXPECT_EQ(manager->State(), VaroLevelState::Level);
    EXPECT_EQ(manager->CurrentID(), 1);
    EXPECT_EQ(manager->CurrentCameraID(), 1);
    EXPECT_EQ(save->GameData().WorldMapData.CurrentWaypoint.value_or(""), "LevelA");

    GetEngine().Scenes().ActiveScene()->CreateObject("End").AddComponent<VaroEndLevel>().FinishLevel();
    ASSERT_TRUE(CoverAndFinish());
    ASSERT_EQ(Active(), "FlowMap");
    Step();
    EXPECT_TRUE(Waypoint("A")->IsComplet());
    EXPECT_FALSE(Waypoint("B")->IsLocked());

    // A new run: the slot is read from its file and nothing is left over from this one.
    save->SetSlotNbr(-1);
    save->LoadSlot(0);
    WorldData::levelFinished.clear();
    manager->LoadScene("LevelB", TransitionCamera::ETransition::None);
    ASSERT_TRUE(CoverAndFinish());
    ShowMap();
    EXPECT_TRUE(Waypoint("A")->IsComplet());
    EXPECT_FALSE(Waypoint("B")->IsLocked());
    EXPECT_TRUE(Waypoint("C")->IsLocked());
    EXPECT_FALSE(VaroWorldMapCharacter::single()->IsInputLocked()) << "no reveal plays again";
    EXPECT_EQ(Errors(), 0u);
}

// A waypoint whose scene the game does not hold yet launches nothing and says so.
TEST_F(MapFlowTest, AWaypointWithoutItsSceneLaunchesNothing) {
    save->GameData().WorldMapData.UnlockedWaypoints = {"LevelB", "NotMadeYet"};
    save->GameData().WorldMapData.CurrentWaypoint = "NotMadeYet";
    ShowMap();
    PressSubmit();
    Step();
    EXPECT_FALSE(manager->TransitionRunning());
    EXPECT_TRUE(
        log.Contains("Waypoint C: the scene \"NotMadeYet\" is not in the game yet; nothing is launched",
                     LogLevel::Warning));
}

// The last waypoint of the world marks the slot and asks for the advertisement once.
TEST_F(MapFlowTest, TheEndingAsksForTheAdvertisementOncePerSlot) {
    save->GameData().WorldMapData.UnlockedWaypoints = {"LevelNoCamera"};
    save->GameData().WorldMapData.CurrentWaypoint = "LevelNoCamera";
    const int before = Advertisements::RequestCount();
    for (int run = 0; run < 2; ++run) {
        ShowMap();
        ASSERT_EQ(VaroWorldMapCharacter::single()->CurrentWaypoint(), Waypoint("TheEnd"));
        PressSubmit();
        ASSERT_TRUE(CoverAndFinish());
        ASSERT_EQ(Active(), "LevelNoCamera");
    }
    EXPECT_EQ(Advertisements::RequestCount(), before + 1);
    EXPECT_EQ(log.Count("End level"), 1u);
    const auto& completed = save->GameData().WorldMapData.CompletWaypoints;
    EXPECT_EQ(std::count(completed.begin(), completed.end(), "END"), 1);
}

// A level reached from another level counts, at its end, for the one that launched it.
TEST_F(MapFlowTest, AChainedLevelCompletesTheLaunchingLevelsWaypoint) {
    ShowMap();
    PressSubmit();
    ASSERT_TRUE(CoverAndFinish());
    ASSERT_EQ(Active(), "LevelA");
    auto& chain = GetEngine().Scenes().ActiveScene()->CreateObject("Next").AddComponent<LoadSceneCustom>();
    chain.state = VaroLevelState::Level;
    chain.nextSceneName = "LevelB";
    chain.LoadNextScene();
    ASSERT_TRUE(CoverAndFinish());
    ASSERT_EQ(Active(), "LevelB");
    EXPECT_EQ(WorldData::GetLevelNameProtection("LevelB"), "LevelA");

    GetEngine().Scenes().ActiveScene()->CreateObject("End").AddComponent<VaroEndLevel>().FinishLevel();
    ASSERT_TRUE(CoverAndFinish());
    Step();
    EXPECT_TRUE(Waypoint("A")->IsComplet());
    EXPECT_FALSE(Waypoint("B")->IsComplet());
}

} // namespace
} // namespace varo::test
