/*
 * Builds a world map out of generated JSON so that tests can drive the character, the camera and
 * the waypoints one frame at a time. SetUp creates the input module and the save, then a test
 * calls LoadMap, which turns the output of MapJson into a scene and fills the pointers the other
 * helpers rely on. Calling LoadMap again replaces the scene but does not touch the save or the
 * input module, so what a test wrote through Slot stays there for the next load. Waypoint lookups
 * go through the active scene, so they need a loaded map.
 */
#pragma once

#include "platform/input/InputModule.h"
#include "progress/VaroSave.h"
#include "progress/WorldData.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"
#include "worldmap/VaroCameraWorldMap.h"
#include "worldmap/VaroWaypointScript.h"
#include "worldmap/VaroWaypointScriptDoor.h"
#include "worldmap/VaroWorldManager.h"
#include "worldmap/VaroWorldMapCharacter.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace varo::test {

// A small map in the x-z plane: a chain of waypoints `spacing` apart along x (the first one
// unlocked, the others locked), the third of them a door costing 3 cubes, and a bonus waypoint
// "X" off the second one, 4 units towards +z. The camera looks down at 45 degrees from 10 up and
// 10 back. A save store holds slot 0.
class WorldMapTest : public EngineTest {
protected:
    // Indexed by waypoint number, so MapJson accepts a count of at most 7.
    static constexpr const char* kNames[] = {"A", "B", "C", "D", "E", "F", "G"};

    void SetUp() override {
        EngineTest::SetUp();
        input = &GetEngine().AddModule(std::make_unique<InputModule>());
        save = &Make("Save").AddComponent<VaroSave>();
        save->SetSlotNbr(0);
    }

    // Needs a count of at least 1, because the entry for X starts with a comma. With the defaults,
    // A to E stand at x = 0, 4, 8, 12 and 16.
    static std::string MapJson(float spacing = 4.0f, int count = 5) {
        std::ostringstream waypoints;
        for (int i = 0; i < count; ++i) {
            // Index 3 is D, so a map has a door only when count is 4 or more.
            const bool door = i == 3;
            waypoints << (i > 0 ? "," : "") << "{\"name\": \"" << kNames[i] << "\", \"tag\": \""
                      << (door ? "BlockWorldMap" : "Waypoint") << "\", \"position\": ["
                      << static_cast<float>(i) * spacing
                      << ", 0, 0], \"components\": [{\"type\": \"SpriteRenderer\", \"shape\": \"circle\"},"
                      << "{\"type\": \"SphereVolume\", \"radius\": 1},"
                      << "{\"type\": \"" << (door ? "VaroWaypointScriptDoor" : "VaroWaypointScript")
                      << "\", \"m_SceneToLoad\": \"Level" << kNames[i] << "\", \"m_LevelName\": \"Level "
                      << kNames[i] << "\", \"m_IsLocked\": " << (i == 0 ? "false" : "true")
                      << ", \"m_MaterialWhenLocked\": {\"shader\": \"locked\"}"
                      << ", \"m_MaterialWhenUnlocked\": {\"shader\": \"unlocked\"}"
                      << ", \"m_MaterialWhenComplet\": {\"shader\": \"complet\"}";
            // The last waypoint gets no link, as no next object exists for the path to name.
            if (i + 1 < count) {
                waypoints << ", \"m_WaypointUnlockedWhenLevelOver\": \"WorldMap/" << kNames[i + 1] << "\"";
            }
            // B is the only waypoint that refers to X, so a count of 1 leaves X in the map with
            // nothing leading to it.
            if (i == 1) {
                waypoints << ", \"m_WaypointBonus\": \"WorldMap/X\"";
            }
            // The path must match the Price child added below: for D it is "WorldMap/D/Price".
            if (door) {
                waypoints << ", \"m_NbrOfCubesToUnlock\": 3, \"textCoast\": \"WorldMap/" << kNames[i]
                          << "/Price\"";
            }
            waypoints << "}]";
            if (door) {
                waypoints
                    << ", \"children\": [{\"name\": \"Price\", \"components\": [{\"type\": \"WorldText\"}]}]";
            }
            waypoints << "}";
        }
        // X shares B's x, which is one spacing, while its z stays 4 whatever the spacing. It has
        // no next waypoint of its own.
        waypoints
            << ",{\"name\": \"X\", \"tag\": \"Waypoint\", \"position\": [" << spacing
            << ", 0, 4], \"components\": [{\"type\": \"SpriteRenderer\"}, {\"type\": \"SphereVolume\"},"
            << "{\"type\": \"VaroWaypointScript\", \"m_SceneToLoad\": \"LevelX\", \"m_IsLocked\": true, "
            << "\"m_MaterialWhenLocked\": {\"shader\": \"locked\"}, "
            << "\"m_MaterialWhenUnlocked\": {\"shader\": \"unlocked\"}, "
            << "\"m_MaterialWhenComplet\": {\"shader\": \"complet\"}}]}";
        std::ostringstream json;
        // The offset of 10 up and 10 back agrees with the 45 degree pitch, which puts the player
        // on the camera's line of sight. The limits at -100 and 100 lie far outside the default
        // chain, which ends at x = 16.
        json << R"({"objects": [
            {"name": "MapCamera", "tag": "MainCamera", "rotation": [45, 0, 0], "components": [
                {"type": "Camera", "fieldOfView": 50},
                {"type": "VaroCameraWorldMap", "m_player": "Player", "m_DistanceObjetCamera": [0, 10, -10],
                 "limitNE": "NE", "limitSW": "SW"}]},
            {"name": "NE", "position": [100, 10, 100]},
            {"name": "SW", "position": [-100, 10, -100]},
            {"name": "Player", "tag": "Player", "components": [
                {"type": "VaroWorldMapCharacter", "m_StartingWaypoint": "WorldMap/A", "m_timeTravel": 1}]},
            {"name": "WorldMap", "components": [{"type": "VaroWorldManager", "m_Player": "Player"}],
             "children": [)"
             << waypoints.str() << "]}]}";
        return json.str();
    }

    // Loads the map and runs its first frame (the rebuild from the slot).
    void LoadMap(float spacing = 4.0f, int count = 5) {
        // Null on the first load of a test, so the unload happens only on later calls.
        if (map != nullptr) {
            // Leaving the map, as a level launch does, before it loads again.
            GetEngine().Scenes().UnloadSceneAsync(map->Name());
            // The unload is asynchronous, so a frame is run before the same scene name is loaded
            // again.
            Step();
            map = nullptr;
        }
        map = &LoadSceneJson(MapJson(spacing, count), "test_3Dmap");
        // A recorded problem stops the load here and its text becomes the failure message. ASSERT
        // macros return from the enclosing function, which is why LoadMap returns void.
        ASSERT_TRUE(problems.empty()) << problems.front().Text();
        Step();
        // Fetched again on each load, since the previous objects belonged to the scene that was
        // unloaded.
        character = VaroWorldMapCharacter::single();
        camera = GetEngine().Scenes().FindObjectOfType<VaroCameraWorldMap>();
        ASSERT_NE(character, nullptr);
        ASSERT_NE(camera, nullptr);
    }

    // Takes the name without the "WorldMap/" prefix and returns null if the object or its script
    // is absent.
    VaroWaypointScript* Waypoint(const std::string& name) {
        SceneObject* object = GetEngine().Scenes().ActiveScene()->FindPath("WorldMap/" + name);
        return object != nullptr ? object->GetComponent<VaroWaypointScript>() : nullptr;
    }
    // Null when the map is too short to have D, since dynamic_cast passes a null pointer through.
    VaroWaypointScriptDoor* Door() { return dynamic_cast<VaroWaypointScriptDoor*>(Waypoint("D")); }
    VaroSave::WorldMapData& Slot() { return save->GameData().WorldMapData; }
    // The name must exist in the map, as the result of Waypoint is dereferenced directly.
    Vec3 PositionOf(const std::string& name) { return Waypoint(name)->Object().GetTransform().Position(); }

    // Queues the events before stepping; with no arguments it just runs one frame.
    void Frame(std::initializer_list<InputEvent> events = {}) {
        for (const InputEvent& e : events) {
            input->Queue(e);
        }
        Step();
    }
    // Steps until the character's input is open again (at most `frames`); true if it opened.
    bool StepUntilUnlocked(int frames = 400) {
        // The lock is tested before each step, so no frame runs if input is already open.
        for (int i = 0; i < frames && character->IsInputLocked(); ++i) {
            Step();
        }
        // Read again after the loop, so an unlock on the very last allowed frame still counts as
        // success.
        return !character->IsInputLocked();
    }

    // Plain pointers that own nothing: input and save are set in SetUp, while map, character and
    // camera stay null until LoadMap.
    Scene* map = nullptr;
    InputModule* input = nullptr;
    VaroSave* save = nullptr;
    VaroWorldMapCharacter* character = nullptr;
    VaroCameraWorldMap* camera = nullptr;
};

} // namespace varo::test
