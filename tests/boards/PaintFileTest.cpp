/*
 * Checks how a painted board is turned into a .mbs file and back. A SaveData record becomes a
 * graph, the graph becomes bytes, and loading walks the same path in reverse before it puts zones
 * on the board. The fixture supplies a VaroPainter2 on board B1 with templates for Dash and Heavy
 * only, and the tests work through its save, load and restart calls or the F10 and F11 keys. The
 * file name comes from the scene and the current board, so a board must be current before anything
 * is saved or loaded. Painting and deleting settle over an engine step, which is why zones are
 * read through a helper that steps first.
 */
#include "boards/BoardFixture.h"
#include "boards/BoardPaintFile.h"
#include "persistence/NrbfReader.h"
#include "persistence/NrbfWriter.h"
#include "persistence/ObjectFile.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "progress/RecordGraph.h"
#include "progress/SaveFixtures.h"
#include "support/InputEvents.h"

#include <cstdlib>
#include <fstream>
#include <memory>

namespace varo::test {
namespace {

// A failed write marks the test as failed and yields no bytes, so callers can go on without
// reading the value of a failed result.
std::vector<std::uint8_t> Encode(const SaveData& save) {
    NrbfResult<std::vector<std::uint8_t>> bytes = NrbfWriter::Write(RecordToGraph(save));
    EXPECT_TRUE(bytes.Ok());
    return bytes.Ok() ? bytes.Value() : std::vector<std::uint8_t>{};
}

// A file that cannot be opened reads as an empty vector, which then fails the comparison in the
// caller.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary: it truncates an older file on opening, and it is flushed and closed
// at the end of the statement, so a load on the next line sees the complete bytes.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Two zones and a protected one on board "B1" of the test scene.
SaveData SamplePaint() {
    // The coordinates are exact in binary floating point (0.5, 2.25 and whole numbers), so records
    // can be compared with plain equality after a round trip.
    SaveData save;
    save.ActiveBoardName = "B1";
    save.Powers = {.Dash = 1, .Heavy = 2};
    save.Paint.Zones = {
        {-3.0f, 0.5f, VaroPower::Dash}, {2.25f, -1.0f, VaroPower::Heavy}, {0.0f, 3.0f, VaroPower::Dash}};
    return save;
}

// A painter in the test scene "Test" on board "B1", with device input for its shortcuts.
class PaintFileTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        input = &GetEngine().AddModule(std::make_unique<InputModule>());
        SceneObject& object = Make("Painter");
        object.SetActive(false);
        folder = &Make("Painted", &object);
        painter = &object.AddComponent<VaroPainter2>();
        // The list is indexed by the numeric value of the power. Slots other than Dash and Heavy
        // keep an empty name, which means no template; the test with a Fire zone depends on that.
        painter->m_PowerZoneModels.resize(VaroPainter2::k_PowerSlots);
        for (VaroPower p : {VaroPower::Dash, VaroPower::Heavy}) {
            painter->m_PowerZoneModels[static_cast<std::size_t>(p)] = "PowerZone_" + PowerName(p);
        }
        object.SetActive(true);
        b1 = MakeBoard("B1", {0, 0, 0}, false, false);
        // The counts are set before the board goes active and is activated, because activation is
        // what hands them to the painter.
        b1.board->Powers = {.Dash = 3, .Heavy = 2};
        b1.object->SetActive(true);
        b1.board->ActivateBoard(true);
        Step();
        // An output stream does not create folders, and is_empty throws on a missing one, so the
        // data folder must exist before the tests run.
        std::filesystem::create_directories(DataFolderPath());
    }

    void Tap(Key key) {
        // The press and the release go into separate frames, so the key is seen going down once
        // per tap.
        for (bool down : {true, false}) {
            input->Queue(KeyEvent(key, down));
            Step();
        }
    }

    // Paints through the painter as the screen does: press, hold and release.
    void PaintAt(VaroPower power, Vec3 at) {
        painter->OnUseSpell(power);
        painter->OnSelectDown(at);
        painter->OnSelectStay(at);
        painter->OnSelectUp(at);
    }

    // The painted zones as a file would hold them.
    std::vector<VaroZoneData> Zones() {
        // The step lets pending additions and deletions finish before the capture. The counts
        // passed in are empty because only the zones are read from the result.
        Step();
        return BoardPaintFile::Capture({}).Paint.Zones;
    }

    std::filesystem::path PaintPath() const { return DataFolderPath() / "Test_B1.mbs"; }

    InputModule* input = nullptr;
    VaroPainter2* painter = nullptr;
    SceneObject* folder = nullptr;
    BoardParts b1;
};

// An empty path is the refusal. It is given for a scene without a name, for a name that holds a
// separator or a step up to a parent folder, and when no board is current.
TEST_F(PaintFileTest, PathsFollowSceneAndCurrentBoardAndNeverLeaveTheDataFolder) {
    EXPECT_EQ(BoardPaintFile::GetGameSavePath(&TestScene()), DataFolderPath().string() + "/Test_B1.mbs");
    EXPECT_EQ(BoardPaintFile::GetGameSavePath("W01_Level01", "Board02"),
              DataFolderPath().string() + "/W01_Level01_Board02.mbs");
    EXPECT_EQ(BoardPaintFile::GetGameSavePath(&GetEngine().Scenes().CreateScene("")), "");
    EXPECT_EQ(BoardPaintFile::GetGameSavePath("W01", "../../Board"), "");
    EXPECT_EQ(BoardPaintFile::GetGameSavePath("..\\W01", "B"), "");
    b1.board->DisableBoard();
    VaroBoard::WipeBoards();
    ASSERT_EQ(VaroBoard::GetCurrent(), nullptr);
    EXPECT_EQ(BoardPaintFile::GetGameSavePath(&TestScene()), "");
    // With no current board there is no path, so saving must write nothing at all, not even a file
    // with a partial name.
    painter->SaveGame();
    EXPECT_TRUE(std::filesystem::is_empty(DataFolderPath()));
}

// The class, field and library names are searched for in the raw bytes, because a reader that
// matches records by name depends on them. The kept file is then read through the same conversion
// as a saved game.
TEST_F(PaintFileTest, RecordsComeBackThroughTheirBytesWithTheirClassNames) {
    const std::vector<std::uint8_t> bytes = Encode(SamplePaint());
    const std::string text(bytes.begin(), bytes.end());
    for (const char* name : {"SaveData", "PaintData", "VaroZoneData", "VaroAvailablePowerSetup", "VaroPower",
                             "value__", "_items", "_size", "_version", "Bareer", "ActiveBoardName",
                             "Varo, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null",
                             "System.Collections.Generic.List`1[[VaroZoneData, Varo, Version=0.0.0.0"}) {
        EXPECT_NE(text.find(name), std::string::npos) << name;
    }
    NrbfResult<NrbfValue> graph =
        ObjectFile::ReadObjectFromFile(TestDataDir() / ".." / "boards" / "data" / "W01_Level01_Board01.mbs");
    ASSERT_TRUE(graph.Ok()) << graph.Error().Text();
    NrbfResult<SaveData> kept = RecordFromGraph<SaveData>(graph.Value());
    ASSERT_TRUE(kept.Ok()) << kept.Error().message;
    EXPECT_EQ(kept.Value(), SamplePaint());
    // A new record: no board name (a null), an empty zone list, zero counts.
    NrbfResult<NrbfValue> empty = NrbfReader::Read(Encode(SaveData{}));
    ASSERT_TRUE(empty.Ok());
    EXPECT_EQ(RecordFromGraph<SaveData>(empty.Value()).Value(), SaveData{});
}

// VARO_WRITE_SAVE_FIXTURES=1 writes the kept file again after a deliberate change.
TEST_F(PaintFileTest, TheKeptPaintFileIsWhatTheWriterMakes) {
    const std::filesystem::path kept = TestDataDir() / ".." / "boards" / "data" / "W01_Level01_Board01.mbs";
    const std::vector<std::uint8_t> bytes = Encode(SamplePaint());
    if (const char* write = std::getenv("VARO_WRITE_SAVE_FIXTURES"); write && std::string(write) == "1") {
        // Rewriting comes before the comparison, so a run with the variable set compares the new
        // file. Other runs leave the file alone and fail on a single changed byte.
        WriteBytes(kept, bytes);
    }
    EXPECT_EQ(ReadBytes(kept), bytes);
}

TEST_F(PaintFileTest, F10ThenClearThenF11RestoresThePaintedBoard) {
    PaintAt(VaroPower::Dash, {-3, 0.5f, 0});
    PaintAt(VaroPower::Heavy, {2.25f, -1, 0});
    Paint("PowerZone_Dash", {0, 3, 0}, true); // designer-placed: written too
    Step();
    const std::vector<VaroZoneData> painted = Zones();
    ASSERT_EQ(painted.size(), 3u);
    // Dash goes from 3 to 2 and Heavy from 2 to 1. The protected Dash zone is written to the file
    // but costs nothing.
    ASSERT_EQ(painter->CurrentPowers(), (VaroAvailablePowerSetup{.Dash = 2, .Heavy = 1}));

    Tap(Key::F10);
    const std::string path = PaintPath().string();
    EXPECT_EQ(log.Count("Saving to " + path), 1u);
    EXPECT_EQ(log.Count("Game saved to " + path + "."), 1u);
    NrbfResult<SaveData> file = RecordFromGraph<SaveData>(ObjectFile::ReadObjectFromFile(path).Value());
    ASSERT_TRUE(file.Ok());
    EXPECT_EQ(file.Value().ActiveBoardName, "B1");
    EXPECT_EQ(file.Value().Powers, painter->CurrentPowers());
    EXPECT_EQ(file.Value().Paint.Zones, painted);

    // This removes the protected zone as well, so whatever is on the board afterwards came from
    // the file.
    painter->DeleteAllPaintZones();
    ASSERT_TRUE(Zones().empty());
    Tap(Key::F11);
    EXPECT_EQ(Zones(), painted);
    EXPECT_EQ(log.Count("Game loaded from " + path + "."), 1u);
    // Every entry is a new zone of the painter's template, under its folder, and counts.
    for (const Ref<VaroPowerZone>& zone : VaroPowerZone::Painted()) {
        EXPECT_FALSE(zone->m_preventDelete);
        EXPECT_EQ(zone->Object().Parent(), folder);
    }
    // The file holds two Dash zones, and both come back unprotected, so both are paid for: 3 - 2 =
    // 1. The counts are worked out from the board's grant, not copied from the saved value, which
    // was 2.
    EXPECT_EQ(painter->CurrentPowers(), (VaroAvailablePowerSetup{.Dash = 1, .Heavy = 1}));

    // Loading twice does not double the zones; a shorter paint written over a longer one reads short.
    Tap(Key::F11);
    EXPECT_EQ(Zones().size(), 3u);
    painter->DeleteAllPaintZones();
    PaintAt(VaroPower::Heavy, {1, 1, 0});
    Tap(Key::F10);
    painter->DeleteAllPaintZones();
    Tap(Key::F11);
    // The earlier file held three zones. Reading back just one shows that saving replaces the old
    // contents and leaves no tail behind.
    EXPECT_EQ(Zones(), (std::vector<VaroZoneData>{{1, 1, VaroPower::Heavy}}));
    EXPECT_EQ(Errors(), 0u);
}

// A load has to check the whole record before it touches the board. Each bad file must leave the
// zones and counts as they were, add one error and log no success.
TEST_F(PaintFileTest, MissingOrDamagedFileLeavesTheBoardAsItIs) {
    PaintAt(VaroPower::Dash, {-3, 0.5f, 0});
    const std::vector<VaroZoneData> before = Zones();
    const VaroAvailablePowerSetup counts = painter->CurrentPowers();
    const std::string path = PaintPath().string();

    painter->LoadGame();
    EXPECT_EQ(log.Count("Can't load game, can't find file " + path), 1u);

    std::vector<std::uint8_t> good = Encode(SamplePaint());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"truncated", {good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)}},
        {"empty", {}},
        {"not a stream", {'h', 'e', 'l', 'l', 'o'}},
        {"too many zones",
         [] {
             SaveData crowded;
             // One zone over the limit: the writer still encodes it, and the load refuses it.
             crowded.Paint.Zones.assign(BoardPaintFile::k_MaxZones + 1, {0, 0, VaroPower::Dash});
             return Encode(crowded);
         }()},
        {"another class",
         [] {
             // This is a well-formed stream of a different record, so the refusal comes from the
             // class and not from the bytes.
             NrbfResult<std::vector<std::uint8_t>> slot = NrbfWriter::Write(RecordToGraph(FullSlot()));
             return slot.Value();
         }()},
    };
    // Counting from zero here also shows that the missing file above was logged as a message and
    // not as an error.
    std::size_t errors = 0;
    for (const Case& c : cases) {
        WriteBytes(path, c.bytes);
        painter->LoadGame();
        EXPECT_EQ(Errors(), ++errors) << c.what;
        EXPECT_EQ(Zones(), before) << c.what;
        EXPECT_EQ(painter->CurrentPowers(), counts) << c.what;
        EXPECT_EQ(log.Count("Game loaded from " + path + "."), 0u) << c.what;
    }
}

// B1 is current when the load starts, so the file is found under B1's name although the record
// inside names B2. Loading then makes B2 current. Fire has no template and is skipped, and the two
// Dash zones are paid from B2's grant: 4 - 2 = 2.
TEST_F(PaintFileTest, LoadingActivatesTheSavedBoardAndSkipsPowersWithoutTemplate) {
    auto b2 = MakeBoard("B2", {30, 0, 0}, false, false);
    b2.board->Powers = {.Dash = 4};
    b2.object->SetActive(true);
    SaveData save;
    save.ActiveBoardName = "B2";
    save.Paint.Zones = {{30, 0, VaroPower::Dash}, {31, 3, VaroPower::Fire}, {28, -2, VaroPower::Dash}};
    ASSERT_TRUE(ObjectFile::WriteObjectToFile(PaintPath(), RecordToGraph(save)).Ok());

    painter->LoadGame();
    EXPECT_EQ(VaroBoard::GetCurrent(), b2.board);
    EXPECT_EQ(Zones(), (std::vector<VaroZoneData>{{30, 0, VaroPower::Dash}, {28, -2, VaroPower::Dash}}));
    EXPECT_EQ(painter->CurrentPowers(), (VaroAvailablePowerSetup{.Dash = 2}));
}

TEST_F(PaintFileTest, DeleteGameSaveRemovesOnlyTheCurrentBoardsFile) {
    const std::filesystem::path other = DataFolderPath() / "Test_B2.mbs";
    painter->SaveGame();
    // A second board's file lies next to the first, to show that deletion goes by the exact name
    // and not by the scene.
    ASSERT_TRUE(ObjectFile::WriteObjectToFile(other, RecordToGraph(SaveData{})).Ok());
    ASSERT_TRUE(std::filesystem::exists(PaintPath()));

    // The restart confirmation deletes the board's paint file.
    painter->OnPressedRestartYes();
    EXPECT_FALSE(std::filesystem::exists(PaintPath()));
    EXPECT_EQ(log.Count("Deleted save " + PaintPath().string() + "."), 1u);
    BoardPaintFile::DeleteGameSave(&TestScene()); // nothing left: no message
    EXPECT_EQ(log.Count("Deleted save " + PaintPath().string() + "."), 1u);
    EXPECT_TRUE(std::filesystem::exists(other));
}

} // namespace
} // namespace varo::test
