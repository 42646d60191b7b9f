/*
 * Checks how object graphs are saved, read back and deleted on disk. The tests work in a randomly
 * named folder that the fixture creates before each test and removes after it. Graphs come from
 * one builder, and their zone count serves as a fingerprint: a test writes graphs with different
 * counts and reads the count back to learn which write the file holds. Failure tests look at the
 * old file, the error text and the neighbouring files as well as the result.
 */
#include "persistence/ObjectFile.h"

#include "persistence/NrbfWriter.h"
#include "platform/Log.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <random>

namespace varo {
namespace {

namespace fs = std::filesystem;

class ObjectFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = fs::temp_directory_path() / ("varo_object_file_" + std::to_string(std::random_device{}()));
        fs::create_directories(m_folder);
    }
    void TearDown() override {
        std::error_code ignored;
        // The error_code overload reports failure through its argument, so a folder that cannot be
        // removed does not throw out of the teardown.
        fs::remove_all(m_folder, ignored);
    }

    // Leaves exactly one byte, which the later size check on the victim file relies on. The stream
    // is a temporary, so the file is closed when the statement ends.
    static void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

    fs::path m_folder;
};

// A paint-file shaped graph with `zones` entries in its list.
NrbfValue PaintWithZones(int zones) {
    NrbfList list = NrbfList::OfObjects("VaroZoneData");
    for (int i = 0; i < zones; ++i) {
        auto zone = NrbfObject::Make("VaroZoneData");
        zone->AddSingle("X", static_cast<float>(i)).AddSingle("Y", 0.5f).AddEnum("Power", "VaroPower", 2 + i);
        list.Add(zone);
    }
    auto paint = NrbfObject::Make("PaintData");
    paint->Add("Zones", std::move(list));
    return paint;
}

std::size_t ZoneCount(const NrbfResult<NrbfValue>& read) {
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. A failed read or
    // a graph without the list falls through to 0, which matches none of the counts the tests
    // expect.
    EXPECT_TRUE(read.Ok()) << (read.Ok() ? "" : read.Error().Text());
    if (!read.Ok() || !read.Value().AsObject() || !read.Value().AsObject()->GetList("Zones")) {
        return 0;
    }
    return read.Value().AsObject()->GetList("Zones")->Items().size();
}

TEST_F(ObjectFileTest, OverwritingWithAShorterGraphLeavesNoOldBytes) {
    const fs::path path = m_folder / "W01_Board1.mbs";
    ASSERT_TRUE(ObjectFile::WriteObjectToFile(path, PaintWithZones(3)).Ok());
    ASSERT_TRUE(ObjectFile::WriteObjectToFile(path, PaintWithZones(1)).Ok());

    EXPECT_EQ(ZoneCount(ObjectFile::ReadObjectFromFile(path)), 1u);
    // Compares with a fresh encoding of the one-zone graph: a tail left from the three-zone write
    // would make the file longer even if it still decoded.
    EXPECT_EQ(fs::file_size(path), NrbfWriter::Write(PaintWithZones(1)).Value().size());
    EXPECT_FALSE(fs::exists(m_folder / "W01_Board1.mbs.tmp"));
}

TEST_F(ObjectFileTest, AFailedWriteLeavesTheOldFileWhole) {
    const fs::path path = m_folder / "SaveSlot0.mbs";
    ASSERT_TRUE(ObjectFile::WriteObjectToFile(path, PaintWithZones(3)).Ok());

    // The temporary file cannot be created: the target is never opened in place.
    fs::create_directory(m_folder / "SaveSlot0.mbs.tmp");
    NrbfResult<void> blocked = ObjectFile::WriteObjectToFile(path, PaintWithZones(1));
    EXPECT_FALSE(blocked.Ok());
    // Clears the obstacle so that the next failure can come only from the graph, not from the
    // blocked temporary path.
    fs::remove(m_folder / "SaveSlot0.mbs.tmp");

    // A graph that cannot be encoded touches nothing either.
    auto bad = NrbfObject::Make("PaintData");
    bad->Add("Zones", NrbfType::Primitive(NrbfPrimitive::Int32), NrbfValue());
    EXPECT_FALSE(ObjectFile::WriteObjectToFile(path, bad).Ok());

    EXPECT_EQ(ZoneCount(ObjectFile::ReadObjectFromFile(path)), 3u);
}

TEST_F(ObjectFileTest, TheTemporaryFileIsNeverWrittenThroughALinkOrLeftOver) {
    const fs::path outside = m_folder / "outside";
    fs::create_directories(outside);
    const fs::path victim = outside / "victim.txt";
    Touch(victim);
    const fs::path save = m_folder / "SaveSlot0.mbs";
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> plant;
    };
    const Case cases[] = {
        {"a link to a file outside", [&](const fs::path& tmp) { fs::create_symlink(victim, tmp); }},
        {"a dangling link", [&](const fs::path& tmp) { fs::create_symlink(outside / "new.txt", tmp); }},
        {"a file left by a crash", [&](const fs::path& tmp) { Touch(tmp); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path tmp = save;
        // Appends to the file name itself; the / operator would make the suffix a child path
        // instead.
        tmp += ObjectFile::kTemporarySuffix;
        c.plant(tmp);
        ASSERT_TRUE(ObjectFile::WriteObjectToFile(save, PaintWithZones(3)).Ok());
        EXPECT_EQ(ZoneCount(ObjectFile::ReadObjectFromFile(save)), 3u);
        EXPECT_FALSE(fs::is_symlink(save));
        // symlink_status examines the link and not its target. A plain exists(tmp) follows links
        // and would report false for a dangling link that is still there.
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
        EXPECT_EQ(fs::file_size(victim), 1u) << "nothing written outside the folder";
        EXPECT_FALSE(fs::exists(outside / "new.txt"));
    }

    Touch(m_folder / "Config.mbs.tmp");
    fs::create_symlink(victim, m_folder / "Tmp.mbs.tmp");
    // The two planted entries are the whole count, as the loop left no temporary of its own.
    // Removing the link must leave its target, which the next check confirms.
    EXPECT_EQ(ObjectFile::RemoveStaleTemporaries(m_folder), 2u);
    EXPECT_TRUE(fs::exists(victim));
    EXPECT_TRUE(fs::exists(save));
}

TEST_F(ObjectFileTest, AFileLargerThanAnySaveIsRefusedBeforeDecoding) {
    const fs::path big = m_folder / "Big.mbs";
    // The comma expression creates the file first, since resize_file needs an existing one. The
    // size is one byte past the limit, 4194305, so the smallest excess is tested.
    fs::resize_file((Touch(big), big), ObjectFile::kMaxFileBytes + 1);
    NrbfResult<NrbfValue> read = ObjectFile::ReadObjectFromFile(big);
    ASSERT_FALSE(read.Ok());
    EXPECT_EQ(read.Error().message, big.string() + " is larger than 4194304 bytes");
}

TEST_F(ObjectFileTest, ReadingAMissingOrDamagedFileFailsNamingTheFile) {
    const fs::path missing = m_folder / "Config.mbs";
    NrbfResult<NrbfValue> none = ObjectFile::ReadObjectFromFile(missing);
    ASSERT_FALSE(none.Ok());
    EXPECT_NE(none.Error().message.find(missing.string()), std::string::npos) << none.Error().message;

    const fs::path damaged = m_folder / "Tmp.mbs";
    // The explicit length keeps all five bytes; without it the string would end at the leading
    // zero and the file would be empty.
    std::ofstream(damaged, std::ios::binary) << std::string("\0\1\0\0\0", 5);
    NrbfResult<NrbfValue> broken = ObjectFile::ReadObjectFromFile(damaged);
    ASSERT_FALSE(broken.Ok());
    EXPECT_NE(broken.Error().message.find(damaged.string()), std::string::npos) << broken.Error().message;
    EXPECT_EQ(broken.Error().offset, 5u);

    const fs::path empty = m_folder / "Empty.mbs";
    // Braces create and close a temporary stream. With parentheses this would declare a new
    // variable called empty.
    std::ofstream{empty};
    NrbfResult<NrbfValue> nothing = ObjectFile::ReadObjectFromFile(empty);
    ASSERT_FALSE(nothing.Ok());
    EXPECT_EQ(nothing.Error().Text(), empty.string() + " is empty (0 bytes)");
}

TEST_F(ObjectFileTest, DeleteAllGameSavesDeletesTheFolderSavesOnly) {
    for (const char* name :
         {"SaveSlot0.mbs", "Config.mbs", "W01_Board1.mbs", "W01_Board2.mbs", "notes.txt"}) {
        Touch(m_folder / name);
    }
    fs::create_directory(m_folder / "old");
    Touch(m_folder / "old" / "SaveSlot1.mbs");

    LogCapture capture;
    // Four of the five names end in .mbs. The save inside the subfolder is neither counted nor
    // removed, so the deletion does not descend.
    EXPECT_EQ(ObjectFile::DeleteAllGameSaves(m_folder), 4u);

    EXPECT_TRUE(capture.Contains("Deleted all 4 saves.", LogLevel::Info));
    EXPECT_EQ(capture.Entries().size(), 1u);
    EXPECT_FALSE(fs::exists(m_folder / "SaveSlot0.mbs"));
    EXPECT_FALSE(fs::exists(m_folder / "W01_Board2.mbs"));
    EXPECT_TRUE(fs::exists(m_folder / "notes.txt"));
    EXPECT_TRUE(fs::exists(m_folder / "old" / "SaveSlot1.mbs"));
}

TEST_F(ObjectFileTest, DeleteAllGameSavesWithoutAFolderDoesNothing) {
    LogCapture capture;
    EXPECT_EQ(ObjectFile::DeleteAllGameSaves(m_folder / "absent"), 0u);
    EXPECT_TRUE(capture.Entries().empty());
}

} // namespace
} // namespace varo
