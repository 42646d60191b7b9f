/*
 * Runs the VaroSave component in a test engine and checks both its state in memory and the files
 * it leaves in a temporary data folder. A store loads configuration and achievements in its first
 * frame, so tests put files in place before Step() and change values after it. Slots are chosen
 * with SetSlotNbr or LoadSlot and written by SaveSlot or on quitting. The fixture encodes and
 * decodes files itself, without going through the store, so that each direction can be checked on
 * its own.
 */
#include "persistence/NrbfWriter.h"
#include "persistence/ObjectFile.h"
#include "platform/files/DataFolder.h"
#include "platform/render/Display.h"
#include "progress/RecordGraph.h"
#include "progress/SaveFixtures.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace varo::test {
namespace {

namespace fs = std::filesystem;

// A store whose data folder is a fresh temporary folder (created by the first write).
class VaroSaveTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The random number keeps runs apart, so files left by one are not found by another.
        m_folder = fs::temp_directory_path() / ("varo_saves_" + std::to_string(std::random_device{}()));
        DataFolder::SetOverride(m_folder);
    }
    void TearDown() override {
        // The folder goes last, so that files written while the engine is torn down are removed
        // too. With an error code, a failed removal does not throw.
        EngineTest::TearDown();
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    VaroSave& MakeStore(const std::string& name = "Save") { return Make(name).AddComponent<VaroSave>(); }
    // Joined as text with a slash, because the result is compared as a string with SavePath() and
    // with log messages.
    std::string PathOf(const std::string& file) const { return m_folder.string() + "/" + file; }

    // Gives an empty list when the folder does not exist: with an error code the iterator starts
    // at its end and does not throw. The names are sorted because directory order is unspecified.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(m_folder, ignored)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    void WriteBytes(const std::string& file, const std::vector<std::uint8_t>& bytes) const {
        // SetUp only picks the folder's name, so a file written before the store has saved
        // anything needs the folder made first.
        fs::create_directories(m_folder);
        std::ofstream(PathOf(file), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A missing file gives empty bytes, the same as an empty one.
    std::vector<std::uint8_t> FileBytes(const std::string& file) const {
        std::ifstream in(PathOf(file), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    template <class R>
    void WriteRecord(const std::string& file, const R& record) const {
        WriteBytes(file, NrbfWriter::Write(RecordToGraph(record)).Value());
    }

    template <class R>
    R ReadRecord(const std::string& file) const {
        // Each failure is reported and then answered with a default record. The test goes on, but
        // has already failed even if that record happens to equal the expected one.
        NrbfResult<NrbfValue> graph = ObjectFile::ReadObjectFromFile(PathOf(file));
        EXPECT_TRUE(graph.Ok()) << (graph.Ok() ? "" : graph.Error().Text());
        if (!graph.Ok()) {
            return R{};
        }
        NrbfResult<R> record = RecordFromGraph<R>(graph.Value());
        EXPECT_TRUE(record.Ok()) << (record.Ok() ? "" : record.Error().message);
        return record.Ok() ? record.Value() : R{};
    }

    fs::path m_folder;
};

TEST_F(VaroSaveTest, TheFirstStoreIsTheSingleOneEvenWithoutFiles) {
    EXPECT_FALSE(VaroSave::IsSaveExist());
    VaroSave& first = MakeStore("First");
    EXPECT_TRUE(VaroSave::IsSaveExist());
    MakeStore("Second");
    EXPECT_EQ(VaroSave::Single(), &first);

    SceneObject::Destroy(&first.Object());
    // Carries out the destruction asked for above. It is also the second store's first frame, so
    // the checks below cover its start as well.
    Step();
    EXPECT_FALSE(VaroSave::IsSaveExist()) << "the second store is never recorded";
    EXPECT_FALSE(fs::exists(m_folder)) << "starting writes no file";
}

TEST_F(VaroSaveTest, SlotFilesAreNamedByTheSlotNumberWhichTheRecordDoesNotCarry) {
    VaroSave& save = MakeStore();
    save.GameData().TimePlayed = 9.0f;
    save.SaveSlot();
    EXPECT_FALSE(fs::exists(m_folder)) << "slot -1 writes nothing";

    save.SetSlotNbr(0);
    save.SaveSlot();
    EXPECT_EQ(Files(), std::vector<std::string>{"SaveSlot0.mbs"});

    save.SetSlotNbr(2);
    // Choosing a slot starts a blank record. Values have to be filled in after SetSlotNbr, or they
    // are lost.
    EXPECT_EQ(save.GameData(), VaroSave::SlotData{});
    save.GameData() = FullSlot();
    save.SaveSlot();
    EXPECT_EQ(save.SavePath(), PathOf("SaveSlot2.mbs"));
    // The record in SaveSlot2.mbs still says 0: the number lives in the file name alone.
    EXPECT_EQ(ReadRecord<VaroSave::SlotData>("SaveSlot2.mbs").SlotNbr, 0);
    EXPECT_FALSE(VaroSave::IsSlotFree(2));
    EXPECT_TRUE(VaroSave::IsSlotFree(1));

    // Takes the slot out of play, so that the 2 expected next can only come from LoadSlot.
    save.SetSlotNbr(-1);
    EXPECT_EQ(save.SaveSlotNbr(), -1);
    save.LoadSlot(2);
    EXPECT_EQ(save.SaveSlotNbr(), 2) << "from the file name";
    EXPECT_EQ(save.GameData(), FullSlot());

    save.LoadSlot(7);
    EXPECT_EQ(save.SaveSlotNbr(), 2) << "a missing slot file changes nothing";
    EXPECT_EQ(save.SavePath(), PathOf("SaveSlot2.mbs"));
    EXPECT_EQ(save.GameData(), FullSlot());

    // Deletes the file of the slot in play, here 2, and leaves slot 0 alone.
    save.DeleteSave();
    EXPECT_TRUE(VaroSave::IsSlotFree(2));
    EXPECT_EQ(Files(), std::vector<std::string>{"SaveSlot0.mbs"});
}

TEST_F(VaroSaveTest, ASlotWithOneEntryOverwritesOneWithThree) {
    VaroSave& save = MakeStore();
    save.SetSlotNbr(1);
    save.GameData() = FullSlot();
    ASSERT_EQ(save.GameData().CollectiblesData.CollectiblesGathered.size(), 3u);
    save.SaveSlot();

    // Choosing the same slot again also blanks the record, so the one pick-up added next is all it
    // holds. Saving must then replace the longer file completely, with nothing of the three old
    // entries left.
    save.SetSlotNbr(1);
    save.AddCollectibles({VaroCollectiblesType::Cube, "W02_Level1", "Cube9"});
    save.SaveSlot();
    save.SetSlotNbr(-1);

    save.LoadSlot(1);
    ASSERT_EQ(save.GameData().CollectiblesData.CollectiblesGathered.size(), 1u);
    EXPECT_EQ(save.GameData().CollectiblesData.CollectiblesGathered[0].CubeName, "Cube9");
}

TEST_F(VaroSaveTest, AddCollectiblesRecordsEachPickUpOnce) {
    VaroSave& save = MakeStore();
    // The steps build on each other in one store, and each row gives the totals after its pick-up.
    // A pick-up counts as known only if kind, level and name all match: row 1 repeats row 0 and
    // leaves one cube, row 2 differs in level and makes two, row 3 differs in kind and makes the
    // first clue.
    const struct {
        CollectiblesData pickUp;
        int cubes, clues;
        std::size_t gathered;
    } steps[] = {
        {{VaroCollectiblesType::Cube, "W01_Level1", "Cube1"}, 1, 0, 1},
        {{VaroCollectiblesType::Cube, "W01_Level1", "Cube1"}, 1, 0, 1},
        {{VaroCollectiblesType::Cube, "W01_Level2", "Cube1"}, 2, 0, 2}, // the same name in another level
        {{VaroCollectiblesType::Clue, "W01_Level1", "Cube1"}, 2, 1, 3}, // the same name as the other kind
        {{VaroCollectiblesType::Clue, "W01_Level1", "Cube1"}, 2, 1, 3},
    };
    // Refers to the store's own record, so it follows each addition without being fetched again.
    const VaroSave::CollectiblesSaveData& data = save.GameData().CollectiblesData;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        save.AddCollectibles(steps[i].pickUp);
        EXPECT_EQ(data.NbrCollectiblesCubes, steps[i].cubes) << "step " << i;
        EXPECT_EQ(data.NbrCollectiblesClues, steps[i].clues) << "step " << i;
        EXPECT_EQ(data.CollectiblesGathered.size(), steps[i].gathered) << "step " << i;
    }

    save.AddClue({"W01_Level1", "Board1", "Clue1"});
    save.AddClue({"W01_Level1", "Board1", "Clue1"});
    EXPECT_EQ(data.ClueDiscovered.size(), 2u) << "clues are not checked for duplicates";
}

TEST_F(VaroSaveTest, WithoutFilesTheDefaultsApplyAndOnlyQuittingWritesThem) {
    VaroSave& save = MakeStore();
    // Set before the first frame on purpose: with no file to load, that frame puts the defaults
    // back over these volumes.
    save.OptionsData().SoundData = {0.2f, 0.3f};
    Step();
    EXPECT_TRUE(log.Contains("[VaroSave LoadConfig] Can't load game, can't find file " + PathOf("Config.mbs"),
                             LogLevel::Info));
    EXPECT_EQ(save.OptionsData(), VaroSave::ConfigData{}) << "volumes 1, pad sensitivity 0.5";
    EXPECT_EQ(save.Achievement(), VaroSave::AchievementData{});
    EXPECT_FALSE(fs::exists(m_folder));

    save.OptionsData().GraphicData.ResolutionWidth = 1280;
    // Zero is a value a player can choose; it must come back as zero and not as the default of 1.
    save.OptionsData().SoundData.SFXVolume = 0.0f;
    save.Achievement().AchievementDone.push_back("FIRST_DEATH");
    GetEngine().Quit();
    EXPECT_EQ(Files(), (std::vector<std::string>{"Config.mbs", "Tmp.mbs"}))
        << "no slot in play: no slot file";
    EXPECT_EQ(ReadRecord<VaroSave::ConfigData>("Config.mbs"), save.OptionsData());
    EXPECT_EQ(ReadRecord<VaroSave::AchievementData>("Tmp.mbs"), save.Achievement());
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(VaroSaveTest, TheFirstFrameLoadsTheConfigurationAndTheAchievements) {
    WriteRecord("Config.mbs", CustomConfig());
    WriteRecord("Tmp.mbs", SomeAchievements());
    // These differ from the 0 and 30 expected below, so the check cannot pass on settings that
    // were there before the store's first frame.
    Display::SetVSyncCount(1);
    Display::SetTargetFrameRate(60);
    VaroSave& save = MakeStore();
    Step();
    EXPECT_EQ(save.OptionsData(), CustomConfig());
    EXPECT_EQ(save.Achievement(), SomeAchievements());
    EXPECT_EQ(Display::VSyncCount(), 0);
    EXPECT_EQ(Display::TargetFrameRate(), 30);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(VaroSaveTest, QuittingWritesTheSlotInPlay) {
    VaroSave& save = MakeStore();
    // Lets the first frame's loading pass before the slot is chosen and filled.
    Step();
    save.SetSlotNbr(1);
    save.GameData() = FullSlot();
    GetEngine().Quit();
    EXPECT_EQ(Files(), (std::vector<std::string>{"Config.mbs", "SaveSlot1.mbs", "Tmp.mbs"}));
    EXPECT_EQ(ReadRecord<VaroSave::SlotData>("SaveSlot1.mbs"), FullSlot());
}

std::vector<std::uint8_t> Bytes(const NrbfValue& graph) {
    return NrbfWriter::Write(graph).Value();
}

// Ways a file can be damaged, made from a good file of the right class and one of another class.
struct Damage {
    const char* name;
    // Both arguments are passed by value, so a damage can edit its copy while the caller's bytes
    // stay good for the next one.
    std::function<std::vector<std::uint8_t>(std::vector<std::uint8_t> good, std::vector<std::uint8_t> other)>
        make;
};

const Damage kDamages[] = {
    {"empty", [](auto, auto) { return std::vector<std::uint8_t>{}; }},
    {"cut in half",
     [](auto good, auto) {
         good.resize(good.size() / 2);
         return good;
     }},
    {"without its end record",
     [](auto good, auto) {
         // The end record is a single byte, so everything before it is still complete and just the
         // closing mark is gone.
         good.pop_back();
         return good;
     }},
    {"an unknown record after the header",
     [](auto good, auto) {
         // The header takes 17 bytes, one for the record type and four 4-byte integers, so index
         // 17 is where the next record's type stands.
         good[17] = 0xEE;
         return good;
     }},
    {"not an object file",
     [](auto, auto) {
         return std::vector<std::uint8_t>{'s', 'a', 'v', 'e', '\n'};
     }},
    {"holding another class", [](auto, auto other) { return other; }},
};

TEST_F(VaroSaveTest, DamagedFilesAreReportedAsErrorsAndChangeNothing) {
    VaroSave& save = MakeStore();
    Step();
    save.GameData().TimePlayed = 42.0f;
    save.OptionsData().GraphicData.QualityLevel = 2;
    save.Achievement().AchievementDone = {"FIRST_DOOR"};
    // Copies and not references, since references would follow any change made by a failed load
    // and the comparison would prove nothing.
    const VaroSave::SlotData slotBefore = save.GameData();
    const VaroSave::ConfigData optionsBefore = save.OptionsData();
    const VaroSave::AchievementData achievementsBefore = save.Achievement();
    const auto slot = Bytes(RecordToGraph(FullSlot()));
    const auto config = Bytes(RecordToGraph(CustomConfig()));
    const auto achievements = Bytes(RecordToGraph(SomeAchievements()));

    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        // Each round must count only its own three errors.
        log.Clear();
        // Each file gets another kind of record as its "other" bytes, in rotation, so that the
        // last damage gives a readable file of the wrong class in all three places.
        WriteBytes("SaveSlot0.mbs", damage.make(slot, config));
        WriteBytes("Config.mbs", damage.make(config, achievements));
        WriteBytes("Tmp.mbs", damage.make(achievements, slot));

        // The first frame is over, so the loads are called by hand. Their order decides which
        // error is expected at which position below.
        save.LoadSlot(0);
        save.LoadConfig();
        save.LoadAchievement();

        const std::vector<std::string> errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 3u);
        // rfind with position 0 matches only at the start of the text, so equality with 0 means
        // "starts with". What follows the path depends on the damage and is left open.
        EXPECT_EQ(errors[0].rfind("[VaroSave LoadSlot] " + PathOf("SaveSlot0.mbs"), 0), 0u) << errors[0];
        EXPECT_EQ(errors[1].rfind("[VaroSave LoadConfig] " + PathOf("Config.mbs"), 0), 0u) << errors[1];
        EXPECT_EQ(errors[2].rfind("[VaroSave LoadAchievement] " + PathOf("Tmp.mbs"), 0), 0u) << errors[2];
        EXPECT_EQ(save.SaveSlotNbr(), -1) << "a damaged slot never becomes the slot in play";
        EXPECT_EQ(save.SavePath(), "");
        EXPECT_EQ(save.GameData(), slotBefore);
        EXPECT_EQ(save.OptionsData(), optionsBefore);
        EXPECT_EQ(save.Achievement(), achievementsBefore);
    }
}

TEST_F(VaroSaveTest, AnUnreadableRecordIsNotWrittenBackUntilItChanges) {
    const auto config = Bytes(RecordToGraph(CustomConfig()));
    const auto achievements = Bytes(RecordToGraph(SomeAchievements()));
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        const auto damagedConfig = damage.make(config, achievements);
        const auto damagedAchievements = damage.make(achievements, config);
        WriteBytes("Config.mbs", damagedConfig);
        WriteBytes("Tmp.mbs", damagedAchievements);
        VaroSave& save = MakeStore();
        Step();
        // Drops the errors of the first frame's loading, so that the count below covers quitting
        // alone.
        log.Clear();

        // Called directly on the store and not through the engine's Quit, because the engine has
        // to run on for the next round.
        save.OnQuit();
        // Compared as raw bytes, since most of these files cannot be decoded into a record.
        EXPECT_EQ(FileBytes("Config.mbs"), damagedConfig) << "what the player had stays on disk";
        EXPECT_EQ(FileBytes("Tmp.mbs"), damagedAchievements);
        EXPECT_EQ(Errors(), 0u) << "the failure was logged once, when reading";

        // Once the player changes the values, they are his to keep.
        save.Achievement().AchievementDone.push_back("NEW_ONE");
        save.OptionsData().GraphicData.QualityLevel = 5;
        save.OnQuit();
        // Reading the files back as records also shows that the damaged ones were replaced by
        // readable ones.
        EXPECT_EQ(ReadRecord<VaroSave::AchievementData>("Tmp.mbs"), save.Achievement());
        EXPECT_EQ(ReadRecord<VaroSave::ConfigData>("Config.mbs").GraphicData.QualityLevel, 5);
        // The store must be gone before the next round makes its own, since a store made while
        // another is recorded does not become the single one.
        SceneObject::DestroyImmediate(&save.Object());
    }
}

TEST_F(VaroSaveTest, ADamagedConfigurationStillLetsTheAchievementsLoad) {
    // Four bytes are too few even for the header, so this read fails and gives the one error
    // expected below.
    WriteBytes("Config.mbs", {0, 1, 0, 0});
    WriteRecord("Tmp.mbs", SomeAchievements());
    VaroSave& save = MakeStore();
    Step();
    EXPECT_EQ(Errors(), 1u);
    EXPECT_EQ(save.OptionsData(), VaroSave::ConfigData{});
    EXPECT_EQ(save.Achievement(), SomeAchievements())
        << "else quitting would write an empty record over them";
}

TEST_F(VaroSaveTest, TheTimerAddsScaledFrameTimeToTheSlotInPlay) {
    VaroSave& save = MakeStore();
    Step();
    const float frame = GetEngine().Config().fixedFrameTime;
    // A reference into the record in play, so it shows the current time after each step.
    const float& played = save.GameData().TimePlayed;

    save.StartTimerPlay();
    EXPECT_TRUE(save.TimerRunning());
    EXPECT_NEAR(played, frame, 1e-6) << "the first addition is in the frame of the start";
    Step(2);
    EXPECT_NEAR(played, 3 * frame, 1e-6);

    GetEngine().GetTime().timeScale = 0.5f;
    // Two frames at half speed add one frame's worth: 3 + 2 * 0.5 = 4.
    Step(2);
    EXPECT_NEAR(played, 4 * frame, 1e-6);
    GetEngine().GetTime().timeScale = 0.0f;
    Step(3);
    EXPECT_NEAR(played, 4 * frame, 1e-6) << "no time passes while the game is paused";
    GetEngine().GetTime().timeScale = 1.0f;

    // Starting while the timer runs changes nothing: no extra addition at once and no second
    // timer, so the next frame takes the total from 4 to 5.
    save.StartTimerPlay();
    Step();
    EXPECT_NEAR(played, 5 * frame, 1e-6) << "one timer at a time";

    save.StopTimerPlay();
    Step(2);
    EXPECT_NEAR(played, 5 * frame, 1e-6);

    // Stopped and started again within one frame: still a single timer.
    save.StartTimerPlay();
    save.StopTimerPlay();
    save.StartTimerPlay();
    // Measured after the restart, so what starting itself adds is left out. Two frames must then
    // add 2 * frame; a leftover timer beside the new one would add twice that.
    const float afterRestart = played;
    Step(2);
    EXPECT_NEAR(played, afterRestart + 2 * frame, 1e-6);

    // The time goes to whatever record is in play.
    save.SetSlotNbr(3);
    Step();
    EXPECT_NEAR(save.GameData().TimePlayed, frame, 1e-6);
}

} // namespace
} // namespace varo::test
