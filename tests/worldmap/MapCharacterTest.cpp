#include "worldmap/WorldMapFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

class MapCharacterTest : public WorldMapTest {
protected:
    // Every waypoint of the chain open, the character on A.
    void LoadOpenMap(float spacing = 4.0f, int count = 5) {
        Slot().UnlockedWaypoints.clear();
        for (int i = 0; i < count; ++i) {
            Slot().UnlockedWaypoints.push_back(std::string("Level") + kNames[i]);
        }
        LoadMap(spacing, count);
    }
    // Frames until the character stands on `name` with input open (-1: not within `frames`).
    int FramesUntilOn(const std::string& name, int frames = 400) {
        for (int i = 1; i <= frames; ++i) {
            Step();
            if (character->CurrentWaypoint() == Waypoint(name) && !character->IsInputLocked() &&
                !character->IsMoving()) {
                return i;
            }
        }
        return -1;
    }
};

// A push walks to the neighbour in that direction, locked until it arrives a walk time later;
// the axis must come back to rest before it acts again.
TEST_F(MapCharacterTest, ThePadWalksToTheNeighbourPushedOnceAPush) {
    LoadOpenMap();
    Frame({VirtualAxisEvent("Horizontal", 1)});
    EXPECT_TRUE(character->IsInputLocked());
    const int frames = FramesUntilOn("B");
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 63) << "the walk takes m_timeTravel";
    EXPECT_EQ(character->Object().GetTransform().Position(), PositionOf("B"));
    EXPECT_EQ(Slot().CurrentWaypoint.value_or(""), "LevelB");
    EXPECT_TRUE(log.Contains("Arrived on waypoint B"));

    Step(10);
    EXPECT_EQ(character->CurrentWaypoint(), Waypoint("B")) << "a held push acts once";
    Frame({VirtualAxisEvent("Horizontal", 0)});
    Frame({VirtualAxisEvent("Horizontal", -1)});
    EXPECT_GT(FramesUntilOn("A"), 0);
}

struct DirectionCase {
    const char* name;
    const char* axis;
    float value;
    bool bonusOpen;
    const char* endsOn;
};

class MapDirectionTest : public MapCharacterTest, public ::testing::WithParamInterface<DirectionCase> {};

// From B: +x is C, -x is A, +z is the bonus X (refused while locked), -z has no neighbour within
// 45 degrees.
TEST_P(MapDirectionTest, ChoosesTheNeighbourWithin45Degrees) {
    const DirectionCase& c = GetParam();
    Slot().CurrentWaypoint = "LevelB";
    Slot().UnlockedWaypoints = {"LevelB", "LevelC"};
    if (c.bonusOpen) {
        Slot().UnlockedWaypoints.emplace_back("LevelX");
    }
    LoadMap();
    Frame({VirtualAxisEvent(c.axis, c.value)});
    Step(90);
    EXPECT_EQ(character->CurrentWaypoint(), Waypoint(c.endsOn));
    EXPECT_FALSE(character->IsInputLocked());
}

INSTANTIATE_TEST_SUITE_P(Pushes, MapDirectionTest,
                         ::testing::Values(DirectionCase{"Right", "Horizontal", 1, false, "C"},
                                           DirectionCase{"Left", "Horizontal", -1, false, "A"},
                                           DirectionCase{"UpToTheBonus", "Vertical", 1, true, "X"},
                                           DirectionCase{"UpLocked", "Vertical", 1, false, "B"},
                                           DirectionCase{"DownNothing", "Vertical", -1, true, "B"}),
                         [](const ::testing::TestParamInfo<DirectionCase>& p) {
                             return std::string(p.param.name);
                         });

struct ClickCase {
    const char* name;
    float spacing;
    int count;
    const char* target;
    bool teleports;
};

class MapClickTest : public MapCharacterTest, public ::testing::WithParamInterface<ClickCase> {};

// A clicked waypoint is walked to along the map's paths, or teleported to when it is 6 legs or
// more away, or 3 to 5 legs and at least 30 units away. A teleport does not move the slot's
// waypoint; a walk, whatever its legs, takes m_timeTravel.
TEST_P(MapClickTest, WalksOrTeleportsByLegsAndDistance) {
    const ClickCase& c = GetParam();
    LoadOpenMap(c.spacing, c.count);
    ASSERT_TRUE(character->AddTarget(&Waypoint(c.target)->Object(), true));
    const int frames = FramesUntilOn(c.target);
    ASSERT_GT(frames, 0);
    if (c.teleports) {
        EXPECT_GE(frames, 45) << "the character leaves after 0.75 seconds";
        EXPECT_EQ(Slot().CurrentWaypoint.value_or(""), "LevelA");
    } else {
        EXPECT_LE(frames, 63);
        EXPECT_EQ(Slot().CurrentWaypoint.value_or(""), std::string("Level") + c.target);
    }
    EXPECT_EQ(character->Object().GetTransform().Position(), PositionOf(c.target));
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, MapClickTest,
    ::testing::Values(ClickCase{"OneLeg", 4, 5, "B", false}, ClickCase{"FiveLegsNear", 4, 7, "F", false},
                      ClickCase{"SixLegs", 4, 7, "G", true}, ClickCase{"ThreeLegsFar", 10, 5, "D", true},
                      ClickCase{"TwoLegsFar", 20, 5, "C", false}),
    [](const ::testing::TestParamInfo<ClickCase>& p) { return std::string(p.param.name); });

// The path lists the target first and the first step last; a locked target or the waypoint the
// character stands on is refused.
TEST_F(MapCharacterTest, RefusesLockedTargetsAndPlansPathsTargetFirst) {
    Slot().UnlockedWaypoints = {"LevelB", "LevelC"};
    LoadMap();
    EXPECT_FALSE(character->AddTarget(&Waypoint("D")->Object(), true));
    EXPECT_FALSE(character->AddTarget(&Waypoint("A")->Object(), true));
    std::vector<Ref<SceneObject>> path;
    Waypoint("A")->CheckConnected(nullptr, &Waypoint("X")->Object(), path);
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0].Get(), &Waypoint("X")->Object());
    EXPECT_EQ(path[1].Get(), &Waypoint("B")->Object());
}

// The launch button in the frame the input opens is ignored; a door with too few cubes shows
// its notice instead of launching.
TEST_F(MapCharacterTest, LaunchWaitsAFrameAfterUnlockAndDoorsNeedTheirPrice) {
    LoadOpenMap();
    character->SetInputLocked(false);
    Frame({KeyEvent(Key::Return, true)});
    EXPECT_FALSE(log.Contains("there is no level manager", LogLevel::Warning));
    Frame({KeyEvent(Key::Return, false)});
    Frame({KeyEvent(Key::Return, true)});
    EXPECT_TRUE(
        log.Contains("Waypoint A: there is no level manager to launch \"LevelA\"", LogLevel::Warning));

    log.Clear();
    Slot().CurrentWaypoint = "LevelD";
    save->GameData().CollectiblesData.NbrCollectiblesCubes = 2;
    LoadOpenMap();
    Frame({KeyEvent(Key::Return, false)});
    Frame({KeyEvent(Key::Return, true)});
    EXPECT_FALSE(log.Contains("there is no level manager", LogLevel::Warning)) << "too few cubes";
}

} // namespace
} // namespace varo::test
