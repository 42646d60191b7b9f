/*
 * Loads the map scene and the level scenes it names, and checks the placed data against
 * expectations written out here. LoadPins copies the waypoints into plain Pin values, which stay
 * readable once CubesIn has loaded a level in place of the map; the door test relies on this. The
 * title test instead stays on the map and moves the character about it, holding pointers to the
 * map's objects. The final test needs no scene, only the rule that reads a world number out of a
 * level name.
 */
#include "platform/ui/UiGraphic.h"
#include "progress/VaroCollectibles.h"
#include "support/EngineFixture.h"
#include "worldmap/VaroWaypointScript.h"
#include "worldmap/VaroWaypointScriptDoor.h"
#include "worldmap/VaroWorldManager.h"
#include "worldmap/VaroWorldMapCharacter.h"
#include "worldmap/WorldMapTitle.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace varo::test {
namespace {

// The shipped world map: its pins in playing order, and door prices a player can pay with the
// cubes the levels actually hold (a door is paid when its level is finished, from the cubes held
// before that level's own are added).
class ShippedMapTest : public EngineTest {
protected:
    // Holds copies, with no reference into the scene, so a Pin outlives the map it was read from.
    // The price stays 0 for a waypoint that is not a door.
    struct Pin {
        std::string scene;
        bool door = false;
        int price = 0;
        bool autoScroll = false;
        std::string next; // the scene of the waypoint it unlocks
    };

    // Gives the pins in the order the manager holds them. Since it returns a value it cannot use
    // ASSERT, so a failure is recorded and the list comes back empty; callers must check that
    // before they index it or call back().
    std::vector<Pin> LoadPins() {
        std::vector<Pin> pins;
        if (GetEngine().Scenes().LoadSceneNow("test_3Dmap") == nullptr) {
            ADD_FAILURE() << "no map";
            return pins;
        }
        Step(); // the manager gathers its waypoints on its first frame
        const auto* manager = GetEngine().Scenes().FindObjectOfType<VaroWorldManager>();
        if (manager == nullptr) {
            ADD_FAILURE() << "no world manager";
            return pins;
        }
        for (const Ref<VaroWaypointScript>& ref : manager->Waypoints()) {
            Pin pin;
            pin.scene = ref->m_SceneToLoad;
            pin.autoScroll = ref->m_isAutoScroll;
            if (const auto* door = dynamic_cast<const VaroWaypointScriptDoor*>(ref.Get())) {
                pin.door = true;
                pin.price = door->m_NbrOfCubesToUnlock;
            }
            if (const SceneObject* next = ref->m_WaypointUnlockedWhenLevelOver.Get()) {
                pin.next = next->GetComponent<VaroWaypointScript>()->m_SceneToLoad;
            }
            pins.push_back(pin);
        }
        return pins;
    }

    // Loads the level in place of the current scene, so that the pickups counted are this level's
    // own. A scene that fails to load marks the test failed and counts as 0 cubes, which can make
    // later doors look too dear as well.
    int CubesIn(const std::string& scene) {
        Scene* loaded = GetEngine().Scenes().LoadSceneNow(scene, LoadMode::Single);
        if (loaded == nullptr) {
            ADD_FAILURE() << scene << " does not load";
            return 0;
        }
        Step();
        int cubes = 0;
        for (const Ref<VaroCollectibles>& pickup : VaroCollectibles::All()) {
            cubes += pickup && pickup->m_Type == VaroCollectiblesType::Cube ? 1 : 0;
        }
        return cubes;
    }
};

TEST_F(ShippedMapTest, PinsRunThroughBothWorldsToTheEnding) {
    const std::vector<std::string> order = {"W00_Intro",   "W01_Level01", "W01_Level02", "W01_Level03",
                                            "W01_Level04", "W01_Level05", "W01_Level06", "W02_Level01",
                                            "W02_Level02", "W02_Level03", "W02_Level04", "Ending"};
    const std::vector<Pin> pins = LoadPins();
    // The fixed indexes below, order[i] and pins[7], rely on this size check stopping the test
    // first.
    ASSERT_EQ(pins.size(), order.size());
    for (std::size_t i = 0; i < pins.size(); ++i) {
        EXPECT_EQ(pins[i].scene, order[i]) << "pin " << i;
        // Pin 0 must link to "W01_Level01"; for pin 11, i + 1 is 12, past the end, so its link
        // must be empty.
        EXPECT_EQ(pins[i].next, i + 1 < order.size() ? order[i + 1] : std::string()) << pins[i].scene;
        EXPECT_EQ(pins[i].autoScroll, pins[i].scene == "W02_Level04") << pins[i].scene;
    }
    EXPECT_TRUE(pins[7].door) << "world 2 is behind a door";
    EXPECT_TRUE(pins.back().door) << "the ending is a door";
}

TEST_F(ShippedMapTest, EveryDoorIsBuyableWithTheCubesPlacedBeforeIt) {
    const std::vector<Pin> pins = LoadPins();
    ASSERT_FALSE(pins.empty());
    int held = 0;  // a player who takes every cube
    int total = 0; // every cube in the world
    int doors = 0;
    for (const Pin& pin : pins) {
        // The price is compared and taken off before this level's cubes are added. With 10 held, a
        // price of 4 and 3 cubes in the level, held goes to 6 and then 9, while total grows by 3
        // only.
        if (pin.door) {
            ++doors;
            EXPECT_GT(pin.price, 0) << pin.scene;
            EXPECT_LE(pin.price, held) << pin.scene << " costs more than the cubes placed before it";
            held -= pin.price;
        }
        if (pin.scene == "W00_Intro" || pin.scene == "Ending") {
            continue; // no cubes to take
        }
        const int cubes = CubesIn(pin.scene);
        held += cubes;
        total += cubes;
    }
    EXPECT_GE(doors, 3);
    // The ending asks for most of the world's cubes, not all of them.
    const Pin& ending = pins.back();
    int spentBefore = 0;
    for (const Pin& pin : pins) {
        // The ending is told apart by its address, so both references must point into the same
        // vector; a copy of either would count its price twice.
        spentBefore += pin.door && &pin != &ending ? pin.price : 0;
    }
    // Both bounds are strict and the half rounds down: with 41 cubes in all, the doors together
    // must cost from 21 to 40, leaving at least one cube to spare.
    EXPECT_GT(ending.price + spentBefore, total / 2);
    EXPECT_LT(ending.price + spentBefore, total);
}

TEST_F(ShippedMapTest, TheTitleNamesTheWorldTheRobotStandsIn) {
    const std::vector<Pin> pins = LoadPins();
    ASSERT_FALSE(pins.empty());
    auto* character = GetEngine().Scenes().FindObjectOfType<VaroWorldMapCharacter>();
    auto* title = GetEngine().Scenes().FindObjectOfType<WorldMapTitle>();
    ASSERT_NE(character, nullptr);
    ASSERT_NE(title, nullptr);
    const UiText* text = title->Object().GetComponent<UiText>();
    ASSERT_NE(text, nullptr);
    const auto* manager = GetEngine().Scenes().FindObjectOfType<VaroWorldManager>();
    // Stepping through every pin; the doors between worlds keep the title of the world before.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"W00_Intro", "World 1"},   {"W01_Level06", "World 1"}, {"W02_Level01", "World 2"},
        {"W02_Level04", "World 2"}, {"Ending", "World 2"},      {"W01_Level01", "World 1"}};
    // W00_Intro has world number 0 yet shows "World 1". Ending has no number, so it comes right
    // after a world 2 level, whose title must stay. The last case goes back a world.
    for (const auto& [scene, shown] : expected) {
        for (const Ref<VaroWaypointScript>& ref : manager->Waypoints()) {
            if (ref->m_SceneToLoad == scene) {
                character->SetStartWaypoint(ref.Get());
            }
        }
        Step();
        EXPECT_EQ(text->GetText(), shown) << scene;
    }
}

TEST(WorldMapTitleTest, TheWorldNumberComesFromTheLevelName) {
    // A number needs digits between the W and an underscore: "W_Level01" lacks the digits and
    // "W02" the underscore. "W99999_x" has both and is still refused, for its size.
    const std::vector<std::pair<std::string, int>> cases = {
        {"W00_Intro", 0}, {"W02_Level04", 2}, {"W12_Level01", 12}, {"Ending", -1}, {"W_Level01", -1},
        {"W02", -1},      {"", -1},           {"W99999_x", -1}};
    for (const auto& [name, world] : cases) {
        EXPECT_EQ(WorldMapTitle::WorldOf(name), world) << name;
    }
}

} // namespace
} // namespace varo::test
