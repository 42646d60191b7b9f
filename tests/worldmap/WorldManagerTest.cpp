#include "platform/render/Renderer.h"
#include "platform/render/WorldText.h"
#include "progress/Observer.h"
#include "worldmap/WorldMapFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

using Strings = std::vector<std::string>;

const std::string& Shader(VaroWaypointScript* waypoint) {
    return waypoint->Object().GetComponent<Renderer>()->material.Shader();
}

struct RebuildCase {
    const char* name;
    const char* current; // the slot's CurrentWaypoint ("" unset)
    Strings unlocked, completed, doors;
    const char* start; // where the character stands afterwards
    Strings lockedAfter, completedAfter;
};

class WorldMapRebuildTest : public WorldMapTest, public ::testing::WithParamInterface<RebuildCase> {};

// The map's state comes from the slot at every load; the character starts on the slot's waypoint,
// else on the first one; the slot is written back with where he stands.
TEST_P(WorldMapRebuildTest, RebuildsTheMapFromTheSlot) {
    const RebuildCase& c = GetParam();
    if (*c.current != '\0') {
        Slot().CurrentWaypoint = c.current;
    }
    Slot().UnlockedWaypoints = c.unlocked;
    Slot().CompletWaypoints = c.completed;
    Slot().UnlockedWorldBlock = c.doors;
    LoadMap();

    EXPECT_EQ(character->CurrentWaypoint(), Waypoint(c.start));
    EXPECT_EQ(character->Object().GetTransform().Position(), PositionOf(c.start));
    for (const char* name : {"A", "B", "C", "D", "E", "X"}) {
        VaroWaypointScript* w = Waypoint(name);
        const bool locked =
            std::find(c.lockedAfter.begin(), c.lockedAfter.end(), name) != c.lockedAfter.end();
        const bool done =
            std::find(c.completedAfter.begin(), c.completedAfter.end(), name) != c.completedAfter.end();
        EXPECT_EQ(w->IsLocked(), locked) << name;
        EXPECT_EQ(w->IsComplet(), done) << name;
        EXPECT_EQ(Shader(w), locked ? "locked" : done ? "complet" : "unlocked") << name;
    }
    EXPECT_EQ(Door()->isOpen, !c.doors.empty());
    EXPECT_EQ(Slot().CurrentWaypoint.value_or(""), std::string("Level") + c.start);
    EXPECT_TRUE(std::filesystem::exists(VaroSave::SlotPath(0))) << "the slot is written on every map load";
    EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Slots, WorldMapRebuildTest,
    ::testing::Values(RebuildCase{"NewSlot", "", {}, {}, {}, "A", {"B", "C", "D", "E", "X"}, {}},
                      RebuildCase{"Progressed",
                                  "LevelC",
                                  {"LevelB", "LevelC", "LevelX"},
                                  {"LevelA", "LevelB"},
                                  {},
                                  "C",
                                  {"D", "E"},
                                  {"A", "B"}},
                      // A door bought earlier opens without its unlock chain: the next waypoint stays locked.
                      RebuildCase{"BoughtDoor",
                                  "LevelD",
                                  {"LevelB", "LevelC", "LevelD"},
                                  {"LevelA", "LevelB", "LevelC", "LevelD"},
                                  {"LevelD"},
                                  "D",
                                  {"E", "X"},
                                  {"A", "B", "C", "D"}},
                      RebuildCase{
                          "UnknownCurrent", "Elsewhere", {}, {}, {}, "A", {"B", "C", "D", "E", "X"}, {}}),
    [](const ::testing::TestParamInfo<RebuildCase>& param) { return std::string(param.param.name); });

// Finishing a level completes its waypoint, unlocks the next and the bonus one (in the slot too),
// reveals them with the camera while input is locked, and is applied once per slot.
TEST_F(WorldMapTest, AFinishedLevelCompletesItsWaypointAndOpensTheNextOnes) {
    Slot().CurrentWaypoint = "LevelB";
    Slot().UnlockedWaypoints = {"LevelB"};
    Slot().CompletWaypoints = {"LevelA"};
    WorldData::SetDatas("LevelB");
    LoadMap();

    EXPECT_TRUE(Waypoint("B")->IsComplet());
    EXPECT_FALSE(Waypoint("C")->IsLocked());
    EXPECT_FALSE(Waypoint("X")->IsLocked());
    EXPECT_EQ(Slot().CompletWaypoints, (Strings{"LevelA", "LevelB"}));
    EXPECT_EQ(Slot().UnlockedWaypoints, (Strings{"LevelB", "LevelC", "LevelX"}));
    EXPECT_TRUE(character->IsInputLocked());
    // The reveals: next waypoint, back to the character, bonus waypoint, back again.
    EXPECT_EQ(camera->DestinationCount(), 4);
    // The finish routine (without a camera clip) opens the input after two frames, while the
    // camera still shows the revealed waypoints.
    Step(2);
    EXPECT_FALSE(character->IsInputLocked());
    EXPECT_GT(camera->DestinationCount(), 0);
    for (int i = 0; i < 600 && camera->DestinationCount() > 0; ++i) {
        Step();
    }
    EXPECT_EQ(camera->DestinationCount(), 0);
    EXPECT_FALSE(character->IsInputLocked());
    EXPECT_EQ(Shader(Waypoint("C")), "unlocked");
    SceneObject* line = Waypoint("B")->LineToUnlocked();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->Name(), "To C");
    EXPECT_EQ(line->Tag(), "Line");

    // The map loaded again in the same slot: nothing more is unlocked or revealed.
    Slot().UnlockedWaypoints = {"LevelB"};
    LoadMap();
    EXPECT_TRUE(Waypoint("C")->IsLocked());
    EXPECT_FALSE(character->IsInputLocked());
    EXPECT_EQ(Errors(), 0u);
}

// A camera clip the main camera does not have is reported and skipped; the input opens again.
TEST_F(WorldMapTest, AMissingCameraClipIsReportedAndSkipped) {
    Slot().UnlockedWaypoints = {"LevelB"};
    Slot().CurrentWaypoint = "LevelB";
    LoadMap();
    VaroWaypointScript* b = Waypoint("B");
    b->playCameraAnimationOnFinish = true;
    b->cameraAnimationOnFinish = "Flyover";
    b->WhenLevelIsFinish();
    EXPECT_TRUE(character->IsInputLocked());
    Step(3);
    EXPECT_TRUE(log.Contains("Clip Flyover not found on camera", LogLevel::Error));
    EXPECT_TRUE(b->IsComplet());
    EXPECT_TRUE(StepUntilUnlocked());
}

// A level finished in a slot other than the one the map last loaded keeps its result: a new game
// in slot 1 after the map was seen in slot 0 completes its first waypoint.
TEST_F(WorldMapTest, AResultFromANewSlotIsNotDiscarded) {
    LoadMap();
    EXPECT_EQ(WorldData::Datas()->slot, 0);

    save->SetSlotNbr(1);
    WorldData::SetDatas("LevelA");
    WorldData::SetCubeToRegister({CollectiblesData(VaroCollectiblesType::Cube, "LevelA", "Cube1")});
    LoadMap();
    EXPECT_TRUE(Waypoint("A")->IsComplet());
    EXPECT_FALSE(Waypoint("B")->IsLocked());
    EXPECT_EQ(save->GameData().CollectiblesData.CollectiblesGathered.size(), 1u);

    // Another slot without a finished level of its own starts clean.
    save->SetSlotNbr(2);
    LoadMap();
    EXPECT_FALSE(Waypoint("A")->IsComplet());
    EXPECT_TRUE(save->GameData().CollectiblesData.CollectiblesGathered.empty());
}

struct DoorCase {
    const char* name;
    int cubes;
    int cubesAfter;
};

class WorldMapDoorTest : public WorldMapTest, public ::testing::WithParamInterface<DoorCase> {};

// A door can be launched with enough cubes; finishing its scene opens it for good and spends the
// price, or opens it without spending when the slot holds too few.
TEST_P(WorldMapDoorTest, FinishingADoorsSceneOpensIt) {
    const DoorCase& c = GetParam();
    save->GameData().CollectiblesData.NbrCollectiblesCubes = c.cubes;
    Slot().CurrentWaypoint = "LevelD";
    Slot().UnlockedWaypoints = {"LevelB", "LevelC", "LevelD"};
    LoadMap();
    EXPECT_EQ(Door()->CanBeLaunched(), c.cubes >= 3);
    EXPECT_EQ(Door()->textCoast->GetComponent<WorldText>()->text, "3");

    WorldData::SetDatas("LevelD");
    LoadMap();
    EXPECT_TRUE(Door()->isOpen);
    EXPECT_TRUE(Door()->CanBeLaunched()) << "a completed door launches whatever the cubes";
    EXPECT_EQ(save->GameData().CollectiblesData.NbrCollectiblesCubes, c.cubesAfter);
    EXPECT_EQ(Slot().UnlockedWorldBlock, (Strings{"LevelD"}));
    EXPECT_FALSE(Waypoint("E")->IsLocked());
    Step();
    EXPECT_FALSE(Door()->textCoast->ActiveSelf()) << "an open door hides its price";
}

INSTANTIATE_TEST_SUITE_P(Cubes, WorldMapDoorTest,
                         ::testing::Values(DoorCase{"Enough", 5, 2}, DoorCase{"Exact", 3, 0},
                                           DoorCase{"TooFew", 2, 2}),
                         [](const ::testing::TestParamInfo<DoorCase>& param) {
                             return std::string(param.param.name);
                         });

// Chained scenes count for the level that launched them; the introduction has its map name.
TEST_F(WorldMapTest, ChainedScenesCountForTheirLaunchingLevel) {
    WorldData::CreateDatas();
    WorldData::SetDatasoverwrite("LevelA", "LevelA_Part2");
    WorldData::SetDatasoverwrite("Other", "LevelA_Part2");
    EXPECT_EQ(WorldData::GetLevelNameProtection("LevelA_Part2"), "LevelA") << "the first record stays";
    EXPECT_EQ(WorldData::GetLevelNameProtection("LevelB"), "LevelB");
    WorldData::SetDatas("LevelA_Part2");
    EXPECT_EQ(WorldData::levelFinished, "LevelA");
    EXPECT_EQ(WorldData::GetLevelNameProtection("LevelA_Part2"), "LevelA_Part2") << "the record is used once";
    WorldData::SetDatas("Intro");
    EXPECT_EQ(WorldData::levelFinished, "W00_Intro");

    WorldData::SetDatasoverwrite("LevelA", "LevelA_Part2");
    LoadMap();
    EXPECT_TRUE(WorldData::DataOverwrite().empty()) << "a map load forgets the chains";
}

} // namespace
} // namespace varo::test
