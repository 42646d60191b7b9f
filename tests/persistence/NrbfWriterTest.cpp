#include "persistence/NrbfWriter.h"

#include "persistence/NrbfSampleGraphs.h"
#include "persistence/NrbfTestBytes.h"

#include <gtest/gtest.h>

namespace varo {
namespace {

using test::kBaseLibrary;
using test::kGameLibrary;
using test::NrbfBytes;

std::vector<std::uint8_t> Encode(const NrbfValue& root) {
    NrbfResult<std::vector<std::uint8_t>> bytes = NrbfWriter::Write(root);
    EXPECT_TRUE(bytes.Ok()) << (bytes.Ok() ? "" : bytes.Error().Text());
    return bytes.Ok() ? bytes.Value() : std::vector<std::uint8_t>{};
}

constexpr std::string_view kStringListClass =
    "System.Collections.Generic.List`1[[System.String, mscorlib, "
    "Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
constexpr std::string_view kEntryListClass =
    "System.Collections.Generic.List`1[[VaroCollectibles+CollectiblesData, Varo, Version=0.0.0.0, "
    "Culture=neutral, PublicKeyToken=null]]";

TEST(NrbfWriter, RecordWithStringsPrimitivesEnumAndStringList) {
    NrbfBytes expected;
    // SerializationHeader: root id 1, no header id, version 1.0.
    expected.U8(0x00).I32(1).I32(-1).I32(1).I32(0);
    // BinaryLibrary 2: the game's classes. BinaryLibrary 3: the base library, named by the list member.
    expected.U8(0x0C).I32(2).Str(kGameLibrary);
    expected.U8(0x0C).I32(3).Str(kBaseLibrary);
    // ClassWithMembersAndTypes, id 1, "Profile", 8 members.
    expected.U8(0x05).I32(1).Str("Profile").I32(8);
    expected.Str("Name").Str("Level").Str("Speed").Str("Active").Str("Kind").Str("Tags").Str("Nick").Str(
        "Best");
    // Binary types: String, Primitive x3, Class x2, String x2.
    expected.Raw({0x01, 0x00, 0x00, 0x00, 0x04, 0x04, 0x01, 0x01});
    // Additional infos: Int32, Single, Boolean; the enum class in library 2; the list class in library 3.
    expected.Raw({0x08, 0x0B, 0x01}).Str("Profile+Kind").I32(2);
    expected.LongStr({0x7F}, kStringListClass).I32(3);
    expected.I32(2); // the record's own library
    // Name: BinaryObjectString id 4 "Ada".
    expected.U8(0x06).I32(4).Str("Ada");
    // Level 3, Speed 1.5, Active true: untyped primitives in place.
    expected.I32(3).Raw({0x00, 0x00, 0xC0, 0x3F}).U8(0x01);
    // Kind: the enumeration as a nested value object with a negative id and the single member value__.
    expected.U8(0x05).I32(-5).Str("Profile+Kind").I32(1).Str("value__").U8(0x00).U8(0x08).I32(2);
    expected.I32(2);
    // Tags: MemberReference to the list, written after this record.
    expected.U8(0x09).I32(6);
    // Nick: ObjectNull. Best: MemberReference to the string "Ada" already written.
    expected.U8(0x0A);
    expected.U8(0x09).I32(4);
    // The list, id 6: _items (StringArray), _size and _version (Int32), class in library 3.
    expected.U8(0x05).I32(6).LongStr({0x7F}, kStringListClass).I32(3);
    expected.Str("_items").Str("_size").Str("_version").Raw({0x06, 0x00, 0x00}).Raw({0x08, 0x08}).I32(3);
    expected.U8(0x09).I32(7).I32(3).I32(3); // _items -> id 7, _size 3, _version 3
    // ArraySingleString id 7, capacity 4: "x", "y", "x" again by reference, one ObjectNull.
    expected.U8(0x11).I32(7).I32(4);
    expected.U8(0x06).I32(8).Str("x").U8(0x06).I32(9).Str("y").U8(0x09).I32(8).U8(0x0A);
    // MessageEnd.
    expected.U8(0x0B);

    EXPECT_EQ(Encode(test::ProfileGraph()), expected.Data());
}

TEST(NrbfWriter, ListOfRecordsUsesClassWithIdAndNullRun) {
    NrbfBytes expected;
    expected.U8(0x00).I32(1).I32(-1).I32(1).I32(0); // SerializationHeader
    expected.U8(0x0C).I32(2).Str(kGameLibrary);     // BinaryLibrary 2
    expected.U8(0x0C).I32(3).Str(kBaseLibrary);     // BinaryLibrary 3
    // ClassWithMembersAndTypes id 1: Int32 member, then the list member (class in library 3).
    expected.U8(0x05).I32(1).Str("VaroSave+CollectiblesSaveData").I32(2);
    expected.Str("NbrCollectiblesCubes").Str("CollectiblesGathered").Raw({0x00, 0x04}).U8(0x08);
    // The list's class name is 131 bytes: a two-byte length (0x83 0x01).
    expected.LongStr({0x83, 0x01}, kEntryListClass).I32(3).I32(2);
    expected.I32(1).U8(0x09).I32(4); // NbrCollectiblesCubes 1; the list by reference
    // The list, id 4: _items is an array of the element class (library 2).
    expected.U8(0x05).I32(4).LongStr({0x83, 0x01}, kEntryListClass).I32(3);
    expected.Str("_items").Str("_size").Str("_version").Raw({0x04, 0x00, 0x00});
    expected.Str("VaroCollectibles+CollectiblesData[]").I32(2).Raw({0x08, 0x08}).I32(3);
    expected.U8(0x09).I32(5).I32(2).I32(2); // _items -> id 5, _size 2, _version 2
    // BinaryArray id 5: single dimension, rank 1, length 4, Class items in library 2.
    expected.U8(0x07).I32(5).U8(0x00).I32(1).I32(4).U8(0x04).Str("VaroCollectibles+CollectiblesData").I32(2);
    // Two records by reference, then the two empty slots as one ObjectNullMultiple256.
    expected.U8(0x09).I32(6).U8(0x09).I32(7).U8(0x0D).U8(0x02);
    // First entry, id 6: full metadata.
    expected.U8(0x05).I32(6).Str("VaroCollectibles+CollectiblesData").I32(3);
    expected.Str("Type").Str("LevelName").Str("CubeName").Raw({0x04, 0x01, 0x01});
    expected.Str("VaroCollectibles+VaroCollectiblesType").I32(2).I32(2);
    expected.U8(0x05).I32(-8).Str("VaroCollectibles+VaroCollectiblesType").I32(1).Str("value__");
    expected.U8(0x00).U8(0x08).I32(2).I32(0); // Type = Cube (0)
    expected.U8(0x06).I32(9).Str("W01").U8(0x06).I32(10).Str("C1");
    // Second entry, id 7: ClassWithId naming the first's metadata; its enum value likewise.
    expected.U8(0x01).I32(7).I32(6);
    expected.U8(0x01).I32(-11).I32(-8).I32(1);           // Type = Clue (1)
    expected.U8(0x09).I32(9).U8(0x06).I32(12).Str("C2"); // "W01" by reference
    expected.U8(0x0B);                                   // MessageEnd

    EXPECT_EQ(Encode(test::CollectiblesGraph()), expected.Data());
}

TEST(NrbfWriter, NullRunsTakeTheShortestRecord) {
    struct Case {
        std::size_t nulls;
        std::vector<std::uint8_t> encoded;
    };
    const Case cases[] = {
        {1, {0x0A}},                           // ObjectNull
        {2, {0x0D, 0x02}},                     // ObjectNullMultiple256
        {255, {0x0D, 0xFF}},                   // ObjectNullMultiple256, largest count
        {256, {0x0E, 0x00, 0x01, 0x00, 0x00}}, // ObjectNullMultiple
    };
    for (const Case& c : cases) {
        NrbfArray array{NrbfType::Object(), std::vector<NrbfValue>(c.nulls)};
        NrbfBytes expected;
        expected.Header().U8(0x10).I32(1).I32(static_cast<std::int32_t>(c.nulls)); // ArraySingleObject id 1
        for (std::uint8_t byte : c.encoded) {
            expected.U8(byte);
        }
        expected.U8(0x0B);
        EXPECT_EQ(Encode(NrbfValue(std::move(array))), expected.Data()) << c.nulls << " nulls";
    }
}

TEST(NrbfWriter, PrimitiveListPadsWithZerosAndObjectArrayTypesItsPrimitives) {
    NrbfList numbers(NrbfType::Primitive(NrbfPrimitive::Int32));
    numbers.Add(NrbfValue::Int32(7));
    auto holder = NrbfObject::Make("Holder", "");
    holder->Add("Numbers", std::move(numbers));
    holder->Add("Any", NrbfArray{NrbfType::Object(), {NrbfValue::Boolean(true), NrbfValue::String("s")}});

    const std::string intListClass =
        "System.Collections.Generic.List`1[[System.Int32, " + std::string(kBaseLibrary) + "]]";
    NrbfBytes expected;
    expected.Header();
    expected.U8(0x0C).I32(2).Str(kBaseLibrary); // named by the list member only
    // A class without a library: SystemClassWithMembersAndTypes, which carries no library id.
    expected.U8(0x04).I32(1).Str("Holder").I32(2).Str("Numbers").Str("Any").Raw({0x04, 0x05});
    expected.LongStr({0x7E}, intListClass).I32(2);
    expected.U8(0x09).I32(3).U8(0x09).I32(4);
    expected.U8(0x05).I32(3).LongStr({0x7E}, intListClass).I32(3);
    expected.Str("_items").Str("_size").Str("_version").Raw({0x07, 0x00, 0x00, 0x08, 0x08, 0x08}).I32(2);
    expected.U8(0x09).I32(5).I32(1).I32(1);
    // ArraySingleObject id 4: a typed primitive, then a string.
    expected.U8(0x10).I32(4).I32(2).U8(0x08).U8(0x01).U8(0x01).U8(0x06).I32(6).Str("s");
    // ArraySinglePrimitive id 5 of Int32, capacity 4: 7 and three zeros.
    expected.U8(0x0F).I32(5).I32(4).U8(0x08).I32(7).I32(0).I32(0).I32(0);
    expected.U8(0x0B);

    EXPECT_EQ(Encode(holder), expected.Data());
}

TEST(NrbfWriter, RefusesGraphsItCannotEncode) {
    auto mistyped = NrbfObject::Make("Bad");
    mistyped->Add("Count", NrbfType::Primitive(NrbfPrimitive::Int32), NrbfValue::String("three"));

    NrbfList overfull = NrbfList::OfStrings({"a", "b"});
    overfull.SetCapacity(1);
    auto holder = NrbfObject::Make("Holder");
    holder->Add("List", std::move(overfull));

    NrbfArray mixed{NrbfType::String(), {NrbfValue::Int32(1)}};

    const std::pair<NrbfValue, std::string> cases[] = {
        {NrbfValue::Int32(4), "root of a graph"},
        {mistyped, "member 'Count' of Bad is declared Int32 but holds string"},
        {holder, "cannot have a capacity of 1"},
        {NrbfValue(std::move(mixed)), "item 0 of an array of string holds Int32"},
    };
    for (const auto& [graph, message] : cases) {
        NrbfResult<std::vector<std::uint8_t>> bytes = NrbfWriter::Write(graph);
        ASSERT_FALSE(bytes.Ok()) << message;
        EXPECT_NE(bytes.Error().message.find(message), std::string::npos) << bytes.Error().message;
    }
}

} // namespace
} // namespace varo
