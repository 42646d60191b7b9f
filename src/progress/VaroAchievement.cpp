/*
 * Describes the achievements as a table of watcher objects, each built from an identifier and the
 * condition it waits for. The table is built afresh on each call: RegisterTable hands its entries
 * over to Observer, while Identifiers reads the names from a copy that it then discards. On its
 * first frame the component runs RegisterTable.
 */
#include "progress/VaroAchievement.h"

#include "platform/TypeRegistry.h"
#include "progress/Achievement.h"

#include <memory>

namespace varo {

VARO_REGISTER_COMPONENT(VaroAchievement) {}

namespace {

// The order of the rows is the order of registration and of the list Identifiers returns. A new
// achievement needs only a row here to appear in both.
std::vector<std::unique_ptr<Achievement>> BuildTable() {
    std::vector<std::unique_ptr<Achievement>> table;
    // Entries are held by unique_ptr because the rows are of different derived types, so each one
    // is moved into the table.
    auto add = [&table](std::unique_ptr<Achievement> a) { table.push_back(std::move(a)); };
    add(std::make_unique<Achievement_Destroy_Enemies>("DESTROY_1_ENEMY", 1));
    add(std::make_unique<Achievement_Destroy_Enemies>("DESTROY_10_ENEMY", 10));
    add(std::make_unique<Achievement_Destroy_Enemies>("DESTROY_25_ENEMY", 25));
    add(std::make_unique<Achievement_Destroy_Enemies>("DESTROY_50_ENEMY", 50));
    add(std::make_unique<Achievement_Destroy_Enemies_SameTime>("DESTROY_5_IN_A_ROW", 5));
    add(std::make_unique<Achievement_LevelFinish>("FINISH_GAME", "Ending"));
    add(std::make_unique<Achievement_LevelFinish>("ALL_POWER_UNLOCK", "Activation_BaliseW03-04"));
    add(std::make_unique<Achievement_KeyCube>("GET_1_KEYCUBE", 1));
    add(std::make_unique<Achievement_KeyCube>("GET_20_KEYCUBE", 20));
    add(std::make_unique<Achievement_KeyCube>("GET_ALL_KEYCUBE", k_MaxMemoryCube));
    add(std::make_unique<Achievement_Death>("FIRST_DEATH"));
    add(std::make_unique<Achievement_GameComplet>("COMPLET_25", 25));
    add(std::make_unique<Achievement_GameComplet>("COMPLET_50", 50));
    add(std::make_unique<Achievement_GameComplet>("COMPLET_75", 75));
    // Unlike the 25, 50 and 75 rows, this one takes a level name as well as the number.
    add(std::make_unique<Achievement_GameCompletAndLevel>("COMPLET_100", 100, "Ending"));
    add(std::make_unique<Achievement_LevelsFinishAll>("LEVELS_FINISH_ALL", VaroAchievement::BonusLevels()));
    add(std::make_unique<Achievement_OpenDoor>("FIRST_DOOR", "BlockWall_W00-01"));
    add(std::make_unique<Achievement_LevelsFinishOne>("FIRST_BONUS", VaroAchievement::BonusLevels()));
    add(std::make_unique<Achievement_OpenDoor>("DOOR_UNDERWOOD", "BlockWall_W00-01"));
    add(std::make_unique<Achievement_OpenDoor>("DOOR_DESERT", "BlockWall_W01-02"));
    add(std::make_unique<Achievement_OpenDoor>("DOOR_SNOWLAND", "BlockWall_W02-03"));
    return table;
}

} // namespace

const std::vector<std::string>& VaroAchievement::BonusLevels() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<std::string> levels = {
        "W01_Waypoint_03-1", "W01_Waypoint_05-1", "W02_Waypoint_04-1", "W02_Waypoint_06-1",
        "W03_Waypoint_03-1", "W03_Waypoint_04-1", "W04_Waypoint_01-1", "W04_Waypoint_02-1",
    };
    return levels;
}

std::vector<std::string> VaroAchievement::Identifiers() {
    std::vector<std::string> ids;
    for (const std::unique_ptr<Achievement>& a : BuildTable()) {
        ids.push_back(a->achievement_ID());
    }
    return ids;
}

void VaroAchievement::RegisterTable() {
    // The loop keeps the temporary table alive until it ends. The reference is not const so that
    // ownership of each entry can move to Observer, leaving only null pointers behind to be
    // destroyed.
    for (std::unique_ptr<Achievement>& a : BuildTable()) {
        Observer::AddWatcher(std::move(a));
    }
}

void VaroAchievement::OnFirstFrame() {
    RegisterTable();
}

} // namespace varo
