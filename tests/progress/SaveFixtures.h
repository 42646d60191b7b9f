/*
 * Builds filled-in save records that the save tests write out, read back and compare with ==. Each
 * call returns a new object by value, so a test may change its copy and still call the function
 * again for the expected value.
 */
#pragma once

#include "progress/VaroSave.h"

namespace varo::test {

// A slot with something in every member.
inline VaroSave::SlotData FullSlot() {
    VaroSave::SlotData slot;
    slot.TimePlayed = 3725.5f;
    VaroSave::WorldMapData& map = slot.WorldMapData;
    map.CurrentWaypoint = "W01_Waypoint_02";
    map.UnlockedWaypoints = {"W00_Intro", "W01_Waypoint_01", "W01_Waypoint_02"};
    map.CompletWaypoints = {"W00_Intro", "W01_Waypoint_01", "END"};
    map.UnlockedWorldBlock = {"BlockWall_W00-01"};
    VaroSave::CollectiblesSaveData& collected = slot.CollectiblesData;
    collected.NbrEnemiesKill = 12;
    // Two cubes and one clue: these totals agree with the three entries gathered below and must
    // change along with them.
    collected.NbrCollectiblesCubes = 2;
    collected.NbrCollectiblesClues = 1;
    collected.CollectiblesGathered = {
        {VaroCollectiblesType::Cube, "W01_Level1", "Cube1"},
        {VaroCollectiblesType::Cube, "W01_Level1", "Cube2"},
        {VaroCollectiblesType::Clue, "W01_Level2", "Clue1"},
    };
    collected.ClueDiscovered = {{"W01_Level2", "Board3", "Clue1"}};
    return slot;
}

inline VaroSave::ConfigData CustomConfig() {
    VaroSave::ConfigData config;
    config.SoundData = {0.25f, 0.75f};
    config.GraphicData = {2, 1920, 1080, true, 0.8f};
    return config;
}

inline VaroSave::AchievementData SomeAchievements() {
    return {{"DESTROY_1_ENEMY", "FIRST_DEATH"}};
}

} // namespace varo::test
