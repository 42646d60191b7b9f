/*
 * Runs the achievement table against rows of slot data and events and compares the identifiers it
 * unlocks. A row first changes the slot, then VaroAchievement::RegisterTable runs and can already
 * unlock from that slot, then the later change and the events sent through Observer::Notify
 * follow. The fixture reads the outcome from three places: the record held by VaroSave, the ids
 * announced on AchievementUnlocked, and the record file read back. Further tests cover the hub's
 * watcher lists, a second registration, a new store that starts from the file, and the rounding of
 * the cube share.
 */
#include "persistence/ObjectFile.h"
#include "progress/Achievement.h"
#include "progress/Observer.h"
#include "progress/RecordGraph.h"
#include "progress/VaroAchievement.h"
#include "progress/VaroSave.h"
#include "support/EngineFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace varo::test {
namespace {

using Trigger = Observer::AchievementTrigger;

// A notification kept as data, so that a row can replay it later. The payload must fit the
// trigger: kills carry a time as a float, level ends and doors carry a name, and a death carries
// an empty value.
struct Event {
    Trigger trigger;
    Observer::EventData data;
};

// One row: the slot in play when the table registers, the events that follow, and every
// identifier the record holds afterwards, in unlock order.
struct Row {
    const char* name;
    std::function<void(VaroSave::SlotData&)> slot;
    std::vector<Event> events;
    // Compared as a whole vector, so a wrong order or a repeated identifier fails the row as
    // surely as a missing one.
    std::vector<std::string> unlocked;
    // The slot changed by the game after the table registered, before the events.
    std::function<void(VaroSave::SlotData&)> later = [](VaroSave::SlotData&) {};
};

// Fills the slot field of rows that need no setup. The field can't be left empty, because calling
// an empty std::function throws.
void NoSlotChange(VaroSave::SlotData&) {}

// Sets the cube count when the row runs. The lambda captures n by value because it outlives this
// call.
std::function<void(VaroSave::SlotData&)> Cubes(int n) {
    return [n](VaroSave::SlotData& s) { s.CollectiblesData.NbrCollectiblesCubes = n; };
}

Event Kill(float time) {
    return {Trigger::ennemyKill, time};
}
Event Finish(std::string level) {
    return {Trigger::LevelFinish, std::move(level)};
}
Event Door(std::string door) {
    return {Trigger::OpenDoor, std::move(door)};
}

// Works on a copy of the list, which keeps its order apart from the gap. The index must be below
// the list's size, since erasing at end() is undefined.
std::vector<std::string> AllBonusLevelsBut(std::size_t skipped) {
    std::vector<std::string> levels = VaroAchievement::BonusLevels();
    levels.erase(levels.begin() + static_cast<std::ptrdiff_t>(skipped));
    return levels;
}

// Rows without events show what registration alone unlocks from the slot. Kill events don't raise
// the slot's own count: five kills at 2.0 earn only DESTROY_5_IN_A_ROW, while four at 2.0 and four
// at 2.02 earn nothing, as neither time reaches five. In unlocked, identifiers earned at
// registration come before those earned by events, which is why FINISH_GAME and COMPLET_100 close
// the row with 105 cubes and a finished "Ending".
const Row kRows[] = {
    {"NoEventNoSlotEarnsNothing", NoSlotChange, {}, {}},
    {"FirstKill",
     [](VaroSave::SlotData& s) { s.CollectiblesData.NbrEnemiesKill = 1; },
     {Kill(1.0f)},
     {"DESTROY_1_ENEMY"}},
    {"TenKillsAlreadyInTheSlot",
     [](VaroSave::SlotData& s) { s.CollectiblesData.NbrEnemiesKill = 10; },
     {},
     {"DESTROY_1_ENEMY", "DESTROY_10_ENEMY"}},
    {"FiveKillsInOneFrame",
     NoSlotChange,
     {Kill(2.0f), Kill(2.0f), Kill(2.0f), Kill(2.0f), Kill(2.0f)},
     {"DESTROY_5_IN_A_ROW"}},
    {"AKillInAnotherFrameRestartsTheBurst",
     NoSlotChange,
     {Kill(2.0f), Kill(2.0f), Kill(2.0f), Kill(2.0f), Kill(2.02f), Kill(2.02f), Kill(2.02f), Kill(2.02f)},
     {}},
    {"TheEndingFinished", NoSlotChange, {Finish("Ending")}, {"FINISH_GAME"}},
    {"EveryPowerUnlocked", NoSlotChange, {Finish("Activation_BaliseW03-04")}, {"ALL_POWER_UNLOCK"}},
    {"OneCubeInTheSlot", Cubes(1), {}, {"GET_1_KEYCUBE"}},
    {"ALevelFinishedOnceTheSlotHoldsACube",
     NoSlotChange,
     {Finish("W01_Level01")},
     {"GET_1_KEYCUBE"},
     Cubes(1)},
    // The share counts the cubes left to spend: a door bought before the finish takes it back under.
    {"ADoorBoughtBringsTheShareUnderAQuarter",
     Cubes(20),
     {Finish("W01_Level01")},
     {"GET_1_KEYCUBE", "GET_20_KEYCUBE"},
     Cubes(16)},
    {"AKillTheSlotHasNotCountedEarnsNothing",
     NoSlotChange,
     {Kill(1.0f), Door("BlockWall_W02-03")},
     {"DOOR_SNOWLAND"}},
    {"TwentySixCubesAreAQuarter", Cubes(26), {}, {"GET_1_KEYCUBE", "GET_20_KEYCUBE", "COMPLET_25"}},
    {"TwentyFiveCubesAreNot", Cubes(25), {}, {"GET_1_KEYCUBE", "GET_20_KEYCUBE"}},
    {"FirstDeath", NoSlotChange, {{Trigger::PlayerDeath, {}}}, {"FIRST_DEATH"}},
    {"EveryCubeAndTheEnding",
     Cubes(105),
     {Finish("Ending")},
     {"GET_1_KEYCUBE", "GET_20_KEYCUBE", "GET_ALL_KEYCUBE", "COMPLET_25", "COMPLET_50", "COMPLET_75",
      "FINISH_GAME", "COMPLET_100"}},
    {"TheEndingWithoutEveryCube",
     Cubes(104),
     {Finish("Ending")},
     {"GET_1_KEYCUBE", "GET_20_KEYCUBE", "COMPLET_25", "COMPLET_50", "COMPLET_75", "FINISH_GAME"}},
    // COMPLET_100 looks for "Ending" among the opened doors when it registers.
    {"EveryCubeAndTheEndingDoorInTheSlot",
     [](VaroSave::SlotData& s) {
         // 105 cubes make the share 100. No level end is sent, so FINISH_GAME stays out of the
         // expected list although COMPLET_100 is in it.
         s.CollectiblesData.NbrCollectiblesCubes = 105;
         s.WorldMapData.UnlockedWorldBlock = {"Ending"};
     },
     {},
     {"GET_1_KEYCUBE", "GET_20_KEYCUBE", "GET_ALL_KEYCUBE", "COMPLET_25", "COMPLET_50", "COMPLET_75",
      "COMPLET_100"}},
    {"TheFirstDoorEarnsTwo", NoSlotChange, {Door("BlockWall_W00-01")}, {"FIRST_DOOR", "DOOR_UNDERWOOD"}},
    {"DoorsAlreadyOpenInTheSlot",
     [](VaroSave::SlotData& s) {
         // The doors are stored in the opposite order to the expected unlocks: the order of the
         // result doesn't come from the slot.
         s.WorldMapData.UnlockedWorldBlock = {"BlockWall_W01-02", "BlockWall_W00-01"};
     },
     {},
     {"FIRST_DOOR", "DOOR_UNDERWOOD", "DOOR_DESERT"}},
    {"ADoorNamedLikeALevelIsNotALevel", NoSlotChange, {Door("Ending"), Finish("BlockWall_W01-02")}, {}},
    {"OneBonusLevel", NoSlotChange, {Finish("W02_Waypoint_06-1")}, {"FIRST_BONUS"}},
    {"TheLastBonusLevel",
     [](VaroSave::SlotData& s) { s.WorldMapData.CompletWaypoints = AllBonusLevelsBut(3); },
     {Finish(VaroAchievement::BonusLevels()[3])},
     {"FIRST_BONUS", "LEVELS_FINISH_ALL"}},
    {"EveryBonusLevelInOneRun",
     NoSlotChange,
     {Finish("W01_Waypoint_03-1"), Finish("W01_Waypoint_05-1"), Finish("W02_Waypoint_04-1"),
      Finish("W02_Waypoint_06-1"), Finish("W03_Waypoint_03-1"), Finish("W03_Waypoint_04-1"),
      Finish("W04_Waypoint_01-1"), Finish("W04_Waypoint_02-1")},
     {"FIRST_BONUS", "LEVELS_FINISH_ALL"}},
};

class AchievementsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Subscribed before the table can register, so that unlocks made during registration reach
        // shown as well.
        Observer::AchievementUnlocked().Subscribe(m_listener,
                                                  [this](const std::string& id) { shown.push_back(id); });
        save = &Make("Save").AddComponent<VaroSave>();
        Step();
        save->SetSlotNbr(0);
    }

    // Goes through save, so a test that destroys the store must point save at a new one before it
    // calls this.
    const std::vector<std::string>& Done() const { return save->Achievement().AchievementDone; }
    // Reads the file instead of the store's memory, to prove that the unlock was written. An
    // unreadable file fails the test here; a graph that doesn't convert gives an empty record,
    // which then fails the caller's comparison with a non-empty list.
    VaroSave::AchievementData ReadRecordFile() const {
        NrbfResult<NrbfValue> graph = ObjectFile::ReadObjectFromFile(VaroSave::AchievementPath());
        EXPECT_TRUE(graph) << VaroSave::AchievementPath();
        if (!graph) {
            return {};
        }
        NrbfResult<VaroSave::AchievementData> record =
            RecordFromGraph<VaroSave::AchievementData>(graph.Value());
        return record ? record.Value() : VaroSave::AchievementData{};
    }

    VaroSave* save = nullptr;
    std::vector<std::string> shown;

private:
    struct Listener : Trackable {};
    Listener m_listener;
};

class AchievementTableTest : public AchievementsTest, public ::testing::WithParamInterface<Row> {};

TEST_P(AchievementTableTest, EarnsExactlyWhatTheSlotAndTheEventsCallFor) {
    const Row& row = GetParam();
    // The order matters: what is set here is seen by registration, while what row.later sets can
    // only show its effect through the events below.
    row.slot(save->GameData());
    VaroAchievement::RegisterTable();
    row.later(save->GameData());
    for (const Event& e : row.events) {
        Observer::Notify(e.trigger, e.data);
    }
    EXPECT_EQ(Done(), row.unlocked);
    EXPECT_EQ(shown, row.unlocked) << "each unlock is told to the screen once";
    // Rows that earn nothing skip the file, because ReadRecordFile fails the test when it can't
    // read one.
    if (!row.unlocked.empty()) {
        EXPECT_EQ(ReadRecordFile().AchievementDone, row.unlocked) << "written at each unlock";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAchievement, AchievementTableTest, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row) {
                             // GoogleTest builds the test's name from this, so each row needs a
                             // unique name of letters, digits or underscores.
                             return std::string(row.param.name);
                         });

TEST_F(AchievementsTest, TheTableHoldsTheTwentyOneIdentifiersInOrderAndEarnedOnesLeaveTheirList) {
    const std::vector<std::string> ids = VaroAchievement::Identifiers();
    ASSERT_EQ(ids.size(), 21u);
    EXPECT_EQ(ids.front(), "DESTROY_1_ENEMY");
    EXPECT_EQ(ids.back(), "DOOR_SNOWLAND");
    VaroAchievement::RegisterTable();
    const Observer& hub = Observer::single();
    // The four lists add up to the whole table: 5 + 1 + 4 + 11 = 21.
    EXPECT_EQ(hub.Watchers(Trigger::ennemyKill).size(), 5u);
    EXPECT_EQ(hub.Watchers(Trigger::PlayerDeath).size(), 1u);
    EXPECT_EQ(hub.Watchers(Trigger::OpenDoor).size(), 4u);
    EXPECT_EQ(hub.Watchers(Trigger::LevelFinish).size(), 11u);
    Observer::Notify(Trigger::OpenDoor, std::string("BlockWall_W00-01"));
    // This door earns both FIRST_DOOR and DOOR_UNDERWOOD, and the two leave the list: 4 - 2 = 2.
    EXPECT_EQ(hub.Watchers(Trigger::OpenDoor).size(), 2u);
    EXPECT_FALSE(hub.IsWatching("FIRST_DOOR"));
}

TEST_F(AchievementsTest, AnUnlockIsRecordedOnceEvenWhenTheTableRegistersTwice) {
    VaroAchievement::RegisterTable();
    save->GameData().CollectiblesData.NbrCollectiblesCubes = 1; // the world map added a cube
    // DESTROY_1_ENEMY and the rest are still waiting, so this call adds no second watcher for
    // FIRST_DEATH, yet it does look at the slot again and finds the new cube.
    VaroAchievement::RegisterTable();
    EXPECT_TRUE(log.Contains("Achievement FIRST_DEATH is already registered"));
    EXPECT_EQ(Done(), std::vector<std::string>{"GET_1_KEYCUBE"}) << "the second registration checks the slot";
    Observer::Notify(Trigger::PlayerDeath);
    Observer::Notify(Trigger::PlayerDeath);
    const std::vector<std::string> once = {"GET_1_KEYCUBE", "FIRST_DEATH"};
    EXPECT_EQ(Done(), once);
    EXPECT_EQ(ReadRecordFile().AchievementDone, once);
    EXPECT_EQ(shown, once);
    EXPECT_TRUE(log.Contains("Achievement FIRST_DEATH is complet"));
}

TEST_F(AchievementsTest, ANewRunReadsTheRecordAndNeverRegistersWhatIsDone) {
    VaroAchievement::RegisterTable();
    Observer::Notify(Trigger::PlayerDeath);
    // The next run: a new store reads the file, and a new hub takes the table again.
    SceneObject::DestroyImmediate(&save->Object());
    // The old store is gone, so save must be replaced before Done() is used. No slot is chosen
    // this time: the record of unlocks is there without one.
    save = &Make("Save").AddComponent<VaroSave>();
    Step();
    const std::vector<std::string> once = {"FIRST_DEATH"};
    EXPECT_EQ(Done(), once);
    VaroAchievement::RegisterTable();
    EXPECT_TRUE(log.Contains("Achievement FIRST_DEATH is already done"));
    EXPECT_FALSE(Observer::single().IsWatching("FIRST_DEATH"));
}

TEST(CubePercentageTest, RoundsToTheNearestWholePercent) {
    // The share is taken of 105 cubes. 25 / 105 is 23.8 and gives 24, and 26 / 105 is 24.8 and
    // gives 25, so the quarter starts at 26 cubes. 104 / 105 is 99.05 and stays at 99, which keeps
    // the full share for the last cube.
    EXPECT_EQ(CubePercentage(0), 0);
    EXPECT_EQ(CubePercentage(25), 24);
    EXPECT_EQ(CubePercentage(26), 25);
    EXPECT_EQ(CubePercentage(53), 50);
    EXPECT_EQ(CubePercentage(104), 99);
    EXPECT_EQ(CubePercentage(105), 100);
}

} // namespace
} // namespace varo::test
