/*
 * Checks how save records turn into an object graph, the graph into bytes or JSON, and all of it
 * back again. RecordToGraph and RecordFromGraph form the outer step, NrbfWriter and NrbfReader the
 * inner one, and Encode and ThroughBytes chain them for the tests. Some tests pin the format
 * itself: class and member names, declaration order and the bytes of a kept file. Others edit a
 * graph in place through MemberOf and Gathered, then read it as a record to see what is refused,
 * with which message, and what is tolerated.
 */
#include "persistence/NrbfJson.h"
#include "persistence/NrbfReader.h"
#include "persistence/NrbfWriter.h"
#include "persistence/ObjectFile.h"
#include "progress/RecordGraph.h"
#include "progress/SaveFixtures.h"
#include "support/EngineFixture.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

namespace varo {
namespace {

std::vector<std::uint8_t> Encode(const NrbfValue& graph) {
    NrbfResult<std::vector<std::uint8_t>> bytes = NrbfWriter::Write(graph);
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one. After a failure the caller goes on with empty bytes.
    EXPECT_TRUE(bytes.Ok()) << (bytes.Ok() ? "" : bytes.Error().Text());
    return bytes.Ok() ? bytes.Value() : std::vector<std::uint8_t>{};
}

// The record as it comes back from its bytes.
template <class R>
NrbfResult<R> ThroughBytes(const R& record) {
    // The graph read here is a new one built from the bytes, so nothing can pass by sharing
    // objects with the original. A read error is handed on to the caller as the result.
    NrbfResult<NrbfValue> read = NrbfReader::Read(Encode(RecordToGraph(record)));
    if (!read) {
        return read.Error();
    }
    return RecordFromGraph<R>(read.Value());
}

TEST(SaveRecords, EveryRecordComesBackFromItsBytes) {
    VaroSave::SlotData emptySlot;
    NrbfResult<VaroSave::SlotData> slot = ThroughBytes(test::FullSlot());
    NrbfResult<VaroSave::SlotData> fresh = ThroughBytes(emptySlot);
    NrbfResult<VaroSave::ConfigData> config = ThroughBytes(test::CustomConfig());
    NrbfResult<VaroSave::ConfigData> defaults = ThroughBytes(VaroSave::ConfigData{});
    NrbfResult<VaroSave::AchievementData> achievements = ThroughBytes(test::SomeAchievements());
    // All five must hold before Value() is called on them below.
    ASSERT_TRUE(slot && fresh && config && defaults && achievements);

    EXPECT_EQ(slot.Value(), test::FullSlot());
    EXPECT_EQ(fresh.Value(), emptySlot);
    EXPECT_FALSE(fresh.Value().WorldMapData.CurrentWaypoint.has_value())
        << "no waypoint stays none, not \"\"";
    EXPECT_EQ(config.Value(), test::CustomConfig());
    EXPECT_EQ(defaults.Value(), VaroSave::ConfigData{});
    // The line above compares defaults with defaults and would still pass if the default changed;
    // this one pins the number.
    EXPECT_EQ(defaults.Value().GraphicData.sensibilityPad, 0.5f);
    EXPECT_EQ(achievements.Value(), test::SomeAchievements());
}

// "Name Type" of each member, lists as List<Element>, by class, as a file says them.
using Layouts = std::map<std::string, std::vector<std::string>>;

// Turns a declared member type into the short text used in the expected table. A list is
// recognised by its class name and described through its element, so a list of strings gives
// "List<String>". On the way it checks that lists are attributed to the base library and other
// classes to the game's.
std::string Describe(const NrbfType& type) {
    if (type.kind == NrbfType::Kind::Class) {
        if (std::optional<NrbfType> element = NrbfListElementType(type.className)) {
            EXPECT_EQ(type.library, kNrbfBaseLibrary) << type.className;
            return "List<" + Describe(*element) + ">";
        }
        EXPECT_EQ(type.library, kNrbfGameLibrary) << type.className;
        return type.className;
    }
    return type.kind == NrbfType::Kind::String ? "String" : NrbfDescribe(type);
}

// Walks the graph depth first and notes the layout of each class it meets under the class name. An
// empty list shows nothing of its element class, which is why the graphs passed in need filled
// lists. It keeps no set of visited objects, so the graph must not contain a cycle.
void CollectLayouts(const NrbfValue& value, Layouts& out) {
    if (auto object = value.AsObject()) {
        std::vector<std::string>& layout = out[object->ClassName()];
        // A class can occur many times, as the three gathered entries do. Without the clear its
        // members would be appended again for each one.
        layout.clear();
        for (const NrbfMember& member : object->Members()) {
            layout.push_back(member.name + " " + Describe(member.type));
            // The recursion may add classes to the map while layout is still in use; std::map
            // keeps references to its elements valid on insertion.
            CollectLayouts(member.value, out);
        }
    } else if (auto list = value.AsList()) {
        for (const NrbfValue& item : list->Items()) {
            CollectLayouts(item, out);
        }
    } else if (const NrbfEnum* e = value.AsEnum()) {
        // The layout is a constant here, so for an enumeration the comparison covers its class
        // name and not its fields.
        out[e->className] = {"value__ Int32"};
    }
}

TEST(SaveRecords, FilesNameTheClassesAndMembersInDeclarationOrder) {
    Layouts seen;
    // The three graphs feed one map, because slot, configuration and achievements share no root
    // class. Each goes through its bytes first, so that the names checked are those found in the
    // file form.
    for (const NrbfValue& graph : {RecordToGraph(test::FullSlot()), RecordToGraph(test::CustomConfig()),
                                   RecordToGraph(test::SomeAchievements())}) {
        NrbfResult<NrbfValue> read = NrbfReader::Read(Encode(graph));
        ASSERT_TRUE(read.Ok());
        CollectLayouts(read.Value(), seen);
    }
    // Vectors compare in order, so swapping two members fails just as renaming one does. The map
    // comparison also fails on a class too many or too few.
    const Layouts expected = {
        {"VaroSave+SlotData",
         {"SlotNbr Int32", "TimePlayed Single", "WorldMapData VaroSave+WorldMapData",
          "CollectiblesData VaroSave+CollectiblesSaveData"}},
        {"VaroSave+WorldMapData",
         {"CurrentWaypoint String", "UnlockedWaypoints List<String>", "CompletWaypoints List<String>",
          "UnlockedWorldBlock List<String>"}},
        {"VaroSave+CollectiblesSaveData",
         {"NbrEnemiesKill Int32", "NbrCollectiblesCubes Int32", "NbrCollectiblesClues Int32",
          "CollectiblesCluesUsed Int32", "CollectiblesGathered List<VaroCollectibles+CollectiblesData>",
          "ClueDiscovered List<VaroClue+ClueData>"}},
        {"VaroCollectibles+CollectiblesData",
         {"Type VaroCollectibles+VaroCollectiblesType", "LevelName String", "CubeName String"}},
        {"VaroCollectibles+VaroCollectiblesType", {"value__ Int32"}},
        {"VaroClue+ClueData", {"LevelName String", "BoardName String", "ClueName String"}},
        {"VaroSave+ConfigData",
         {"SoundData VaroSave+SoundOptionData", "GraphicData VaroSave+GraphicOptionData"}},
        {"VaroSave+SoundOptionData", {"SoundVolume Single", "SFXVolume Single"}},
        {"VaroSave+GraphicOptionData",
         {"QualityLevel Int32", "ResolutionWidth Int32", "ResolutionHeight Int32", "isFullScreen Boolean",
          "sensibilityPad Single"}},
        {"VaroSave+AchievementData", {"AchievementDone List<String>"}},
    };
    EXPECT_EQ(seen, expected);
}

// A slot file as this build writes it, kept in the tree: the format must not drift. Set
// VARO_WRITE_SAVE_FIXTURES=1 to write it again after a deliberate change.
TEST(SaveRecords, TheKeptSlotFileIsWhatTheWriterMakes) {
    const std::filesystem::path kept = test::TestDataDir() / ".." / "progress" / "data" / "SaveSlot0.mbs";
    const std::vector<std::uint8_t> bytes = Encode(RecordToGraph(test::FullSlot()));
    // Only the exact value "1" rewrites the file. The test then goes on to read and compare it as
    // usual.
    if (const char* write = std::getenv("VARO_WRITE_SAVE_FIXTURES"); write && std::string(write) == "1") {
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // file before the same path is opened for reading below.
        std::ofstream(kept, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::ifstream in(kept, std::ios::binary);
    ASSERT_TRUE(in) << kept;
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> onDisk((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    EXPECT_EQ(onDisk, bytes);

    // Equal bytes show that the writer is stable; reading the file back to a record shows that it
    // can still be loaded.
    NrbfResult<NrbfValue> read = ObjectFile::ReadObjectFromFile(kept);
    ASSERT_TRUE(read.Ok()) << read.Error().Text();
    NrbfResult<VaroSave::SlotData> slot = RecordFromGraph<VaroSave::SlotData>(read.Value());
    ASSERT_TRUE(slot.Ok()) << slot.Error().message;
    EXPECT_EQ(slot.Value(), test::FullSlot());
}

// Goes from bytes to graph to JSON and back to bytes. Comparing bytes and not records means that a
// class name, declared type or member order lost in the text would show up too.
TEST(SaveRecords, TheJsonFormOfASlotFileWritesBackTheSameBytes) {
    const std::vector<std::uint8_t> bytes = Encode(RecordToGraph(test::FullSlot()));
    NrbfResult<NrbfValue> read = NrbfReader::Read(bytes);
    ASSERT_TRUE(read.Ok());
    NrbfResult<std::string> text = NrbfJson::Dump(read.Value());
    ASSERT_TRUE(text.Ok()) << text.Error().message;
    EXPECT_NE(text.Value().find("\"CubeName\": \"Cube2\""), std::string::npos) << text.Value();
    NrbfResult<NrbfValue> parsed = NrbfJson::Parse(text.Value());
    ASSERT_TRUE(parsed.Ok()) << parsed.Error().message;
    EXPECT_EQ(Encode(parsed.Value()), bytes) << text.Value();
}

// Returns a reference into the shared object, so assigning to it edits the graph in place.
NrbfMember& MemberOf(const std::shared_ptr<NrbfObject>& object, std::string_view name) {
    for (NrbfMember& member : object->Members()) {
        if (member.name == name) {
            return member;
        }
    }
    ADD_FAILURE() << "no member " << name;
    // After a reported failure the caller still gets something to assign to. It is static because
    // the reference must outlive the call.
    static NrbfMember none;
    return none;
}

// Finds one gathered entry by position without a range check; FullSlot has entries 0 to 2. The
// result is the object inside the graph and not a copy, so changes to it show in the slot, even
// though the slot value itself is const.
std::shared_ptr<NrbfObject> Gathered(const NrbfValue& slot, std::size_t index) {
    auto collectibles = slot.AsObject()->GetObject("CollectiblesData");
    return collectibles->GetList("CollectiblesGathered")->Items()[index].AsObject();
}

TEST(SaveRecords, ReadingRefusesWrongClassesAndKindsNamingTheMember) {
    using Damage = void (*)(const NrbfValue& slot);
    // Each case spoils one value and gives the full expected message. The path starts at the root
    // record: names are joined by dots, a list position stands in brackets, and the class named
    // after "of" is the root's, as in CollectiblesData.CollectiblesGathered[1].LevelName of
    // VaroSave+SlotData.
    const struct {
        const char* name;
        Damage damage;
        const char* message;
    } cases[] = {
        {"a string for a number",
         [](const NrbfValue& slot) { MemberOf(slot.AsObject(), "SlotNbr").value = NrbfValue::String("2"); },
         "member SlotNbr of VaroSave+SlotData: expected Int32, found string"},
        {"a record of another class",
         [](const NrbfValue& slot) {
             // The replacement is a well-formed record, so the class name alone has to give it
             // away.
             MemberOf(slot.AsObject(), "WorldMapData").value = RecordToGraph(VaroSave::ConfigData{});
         },
         "member WorldMapData of VaroSave+SlotData: expected an instance of VaroSave+WorldMapData, found "
         "instance of VaroSave+ConfigData"},
        {"a string for a list",
         [](const NrbfValue& slot) {
             MemberOf(slot.AsObject()->GetObject("WorldMapData"), "CompletWaypoints").value =
                 NrbfValue::String("END");
         },
         "member WorldMapData.CompletWaypoints of VaroSave+SlotData: expected a list, found string"},
        {"a number in a list of records",
         [](const NrbfValue& slot) { MemberOf(Gathered(slot, 1), "LevelName").value = NrbfValue::Int32(1); },
         "member CollectiblesData.CollectiblesGathered[1].LevelName of VaroSave+SlotData: expected a string, "
         "found "
         "Int32"},
        {"an enumeration of another class",
         [](const NrbfValue& slot) {
             MemberOf(Gathered(slot, 0), "Type").value = NrbfEnum{"VaroPower", 2};
         },
         "member CollectiblesData.CollectiblesGathered[0].Type of VaroSave+SlotData: expected enumeration "
         "VaroCollectibles+VaroCollectiblesType, found enumeration VaroPower"},
    };
    for (const auto& c : cases) {
        // The damage edits the graph in place, so each case needs a new one.
        const NrbfValue slot = RecordToGraph(test::FullSlot());
        c.damage(slot);
        NrbfResult<VaroSave::SlotData> read = RecordFromGraph<VaroSave::SlotData>(slot);
        ASSERT_FALSE(read.Ok()) << c.name;
        EXPECT_EQ(read.Error().message, c.message) << c.name;
    }

    // With the wrong class at the root there is no member to name, and the message starts without
    // a path.
    NrbfResult<VaroSave::SlotData> other =
        RecordFromGraph<VaroSave::SlotData>(RecordToGraph(test::CustomConfig()));
    ASSERT_FALSE(other.Ok());
    EXPECT_EQ(other.Error().message,
              "expected an instance of VaroSave+SlotData, found instance of VaroSave+ConfigData");
}

TEST(SaveRecords, AValueReferencedManyTimesCannotExpandWithoutBound) {
    // One gathered cube with a 64 KiB name, referenced 20,000 times: a small file on disk, over a
    // gigabyte as records.
    const NrbfValue slot = RecordToGraph(test::FullSlot());
    const std::shared_ptr<NrbfObject> cube = Gathered(slot, 0);
    // 64 << 10 is 65,536 characters. 256 copies already make 16 MiB, and 20,000 would make about
    // 1.2 GiB.
    MemberOf(cube, "LevelName").value = NrbfValue::String(std::string(64 << 10, 'x'));
    auto list = slot.AsObject()->GetObject("CollectiblesData")->GetList("CollectiblesGathered");
    // All the items point to the one cube, so the graph stays small in memory; the size would come
    // from copying the name into separate records.
    list->Items().assign(20000, NrbfValue(cube));
    NrbfResult<VaroSave::SlotData> read = RecordFromGraph<VaroSave::SlotData>(slot);
    ASSERT_FALSE(read.Ok());
    EXPECT_NE(read.Error().message.find("more than 16 MiB"), std::string::npos) << read.Error().message;

    // The budget is per read: an ordinary slot still reads afterwards.
    EXPECT_TRUE(RecordFromGraph<VaroSave::SlotData>(RecordToGraph(test::FullSlot())).Ok());
}

TEST(SaveRecords, ReadingToleratesWhatOtherBuildsMayWrite) {
    const NrbfValue slot = RecordToGraph(test::FullSlot());
    auto& members = slot.AsObject()->Members();
    // Members follow declaration order, SlotNbr first, so position 1 is TimePlayed.
    members.erase(members.begin() + 1); // no TimePlayed
    members.push_back({"Extra", NrbfType::Primitive(NrbfPrimitive::Int32), NrbfValue::Int32(5)});
    MemberOf(slot.AsObject()->GetObject("CollectiblesData"), "ClueDiscovered").value = NrbfValue();
    // Replaces the declared type as well as the value, as if the enumeration had been written as a
    // plain number. The third entry is a clue and the expected slot leaves it so, which means 1
    // must read as Clue.
    MemberOf(Gathered(slot, 2), "Type") = {"Type", NrbfType::Primitive(NrbfPrimitive::Int32),
                                           NrbfValue::Int32(1)};
    MemberOf(slot.AsObject(), "WorldMapData").value = NrbfValue();

    NrbfResult<VaroSave::SlotData> read = RecordFromGraph<VaroSave::SlotData>(slot);
    ASSERT_TRUE(read.Ok()) << read.Error().message;
    // Missing or null members fall back to their defaults: no time played, an empty clue list, a
    // blank map. The extra member leaves no trace, and the rest must be intact.
    VaroSave::SlotData expected = test::FullSlot();
    expected.TimePlayed = 0.0f;
    expected.CollectiblesData.ClueDiscovered.clear();
    expected.WorldMapData = {};
    EXPECT_EQ(read.Value(), expected);
}

} // namespace
} // namespace varo
