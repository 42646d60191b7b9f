#include "boards/VaroEndLevel.h"
#include "flow/FlowFixture.h"
#include "platform/SceneObject.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

struct EndCase {
    const char* name;
    bool initWorldMap;
    bool launchCinematic;
    const char* cinematicLevel;
    const char* worldMap;  // the level manager's world-map scene name
    const char* leavesFor; // the scene active afterwards; empty: the level stays
    VaroLevelState state;
    const char* warning; // empty: none
};

class LevelEndFlowTest : public FlowTest, public ::testing::WithParamInterface<EndCase> {};

// The level's end leaves for the world map or a cinematic through the level manager; a target
// the data does not hold keeps the player in the finished level, with a warning that names it.
TEST_P(LevelEndFlowTest, LeavesForTheWorldMapOrACinematicOrStays) {
    const EndCase& c = GetParam();
    manager->m_WorldMapName = c.worldMap;
    VaroEndLevel& end = Make("End").AddComponent<VaroEndLevel>();
    end.initWorldMap = c.initWorldMap;
    end.launchCinematic = c.launchCinematic;
    end.cinematicLevel = c.cinematicLevel;
    end.musicNumber = 7;

    end.FinishLevel();
    EXPECT_TRUE(log.Contains("Level root finished"));
    if (*c.leavesFor == '\0') {
        EXPECT_FALSE(manager->TransitionRunning());
        EXPECT_TRUE(log.Contains(c.warning, LogLevel::Warning));
        Step(3);
        EXPECT_EQ(Active(), "root");
    } else {
        ASSERT_TRUE(manager->TransitionRunning());
        ASSERT_TRUE(CoverAndFinish());
        EXPECT_EQ(Active(), c.leavesFor);
        EXPECT_EQ(manager->State(), c.state);
        EXPECT_EQ(manager->CurrentID(), c.state == VaroLevelState::Cinematics ? 7 : -1);
    }
    EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ends, LevelEndFlowTest,
    ::testing::Values(
        EndCase{"WorldMap", false, false, "", "LevelB", "LevelB", VaroLevelState::WorldMap, ""},
        EndCase{"Cinematic", false, true, "LevelA", "LevelB", "LevelA", VaroLevelState::Cinematics, ""},
        EndCase{"InitWorldMapWins", true, true, "LevelA", "LevelB", "LevelB", VaroLevelState::WorldMap, ""},
        EndCase{"NoWorldMapScene", false, false, "", "test_3Dmap", "", VaroLevelState::None,
                "Level root finished, but there is no scene \"test_3Dmap\" to go to; staying in root"},
        EndCase{
            "NoCinematicName", false, true, "", "LevelB", "", VaroLevelState::None,
            "VaroEndLevel on \"End\": launchCinematic is set but cinematicLevel is empty; staying in root"}),
    [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace varo::test
