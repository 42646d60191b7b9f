/*
 * Tests reading serialized object graphs back into values, on accepted and on refused input.
 * Streams come from the writer, from bytes put together by hand with NrbfBytes, and from a
 * directory of sample files. Encode and Decode wrap the writer and the reader for streams that
 * must succeed: they record a test failure and hand back an empty result instead of stopping, so a
 * test asserts on the decoded object before it looks inside. Tests of refused input call
 * NrbfReader::Read themselves, because Decode would count the refusal as a failure.
 */
#include "persistence/NrbfReader.h"

#include "persistence/NrbfSampleGraphs.h"
#include "persistence/NrbfTestBytes.h"
#include "persistence/NrbfWriter.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <thread>

namespace varo {
namespace {

using test::NrbfBytes;

// EXPECT is used because a fatal ASSERT cannot return from a function that has a result. On
// failure the empty vector goes on to the caller, and the reader refuses an empty stream, so the
// trouble stays visible.
std::vector<std::uint8_t> Encode(const NrbfValue& root) {
    NrbfResult<std::vector<std::uint8_t>> bytes = NrbfWriter::Write(root);
    EXPECT_TRUE(bytes.Ok());
    return bytes.Ok() ? bytes.Value() : std::vector<std::uint8_t>{};
}

NrbfValue Decode(const std::vector<std::uint8_t>& bytes) {
    NrbfResult<NrbfValue> value = NrbfReader::Read(bytes);
    EXPECT_TRUE(value.Ok()) << (value.Ok() ? "" : value.Error().Text());
    return value.Ok() ? value.Value() : NrbfValue();
}

TEST(NrbfReader, ReadsBackWhatTheWriterWrote) {
    const NrbfValue profile = Decode(Encode(test::ProfileGraph()));
    ASSERT_TRUE(profile.AsObject());
    const NrbfObject& p = *profile.AsObject();
    EXPECT_EQ(p.ClassName(), "Profile");
    EXPECT_EQ(*p.GetString("Name"), "Ada");
    // Best repeats the text of Name, and the writer stores a repeat as a reference to the first
    // string's record, so this also checks that string references resolve.
    EXPECT_EQ(*p.GetString("Best"), "Ada");
    EXPECT_EQ(p.GetString("Nick"), nullptr);
    EXPECT_EQ(p.GetInt32("Level"), 3);
    EXPECT_EQ(p.GetSingle("Speed"), 1.5f);
    EXPECT_EQ(p.GetBoolean("Active"), true);
    EXPECT_EQ(p.GetEnum("Kind"), 2);
    ASSERT_TRUE(p.GetList("Tags"));
    const NrbfList& tags = *p.GetList("Tags");
    ASSERT_EQ(tags.Items().size(), 3u);
    EXPECT_EQ(*tags.Items()[2].AsString(), "x");
    // The three items were written into an array of four slots, so capacity follows the array's
    // length and not the item count.
    EXPECT_EQ(tags.Capacity(), 4);

    const NrbfValue save = Decode(Encode(test::CollectiblesGraph()));
    ASSERT_TRUE(save.AsObject());
    const auto gathered = save.AsObject()->GetList("CollectiblesGathered");
    ASSERT_TRUE(gathered);
    EXPECT_EQ(gathered->ElementType(), NrbfType::Class("VaroCollectibles+CollectiblesData"));
    ASSERT_EQ(gathered->Items().size(), 2u);
    const auto second = gathered->Items()[1].AsObject();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetEnum("Type"), 1);
    EXPECT_EQ(*second->GetString("LevelName"), "W01");
    EXPECT_EQ(*second->GetString("CubeName"), "C2");

    // Encoding what was read gives the same stream again.
    for (const NrbfValue& graph : {test::ProfileGraph(), test::CollectiblesGraph()}) {
        // Comparing bytes also covers what the member checks above leave out, such as member order
        // and library names.
        const std::vector<std::uint8_t> bytes = Encode(graph);
        EXPECT_EQ(Encode(Decode(bytes)), bytes);
    }
}

TEST(NrbfReader, AcceptsTheOtherRecordKindsAStandardWriterMayChoose) {
    const std::string stringList =
        "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
        "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
    NrbfBytes s;
    s.Header();
    s.U8(0x0C).I32(2).Str("Game, Version=1.2.3.4"); // another library name: classes go by name only
    // Root, id 1: First, Second (strings), Items (list), Zone (class), Other and Misc (objects).
    s.U8(0x05).I32(1).Str("Save").I32(6);
    s.Str("First").Str("Second").Str("Items").Str("Zone").Str("Other").Str("Misc");
    // Six type codes come first, then the extra data that codes 3 and 4 need: the list's class
    // name alone, and Zone with its library id 2. The final 2 is the library of the Save record
    // itself.
    s.Raw({0x01, 0x01, 0x03, 0x04, 0x02, 0x02}).LongStr({0x7F}, stringList).Str("Zone").I32(2).I32(2);
    s.U8(0x06).I32(10).Str("same"); // First
    s.U8(0x09).I32(10);             // Second: the same string by MemberReference
    s.U8(0x09).I32(20);             // Items, Zone, Other, Misc: references to records further on
    s.U8(0x09).I32(30);
    s.U8(0x09).I32(31);
    s.U8(0x09).I32(40);
    // The list as a system class (no library record), its items a general BinaryArray of strings.
    s.U8(0x04).I32(20).LongStr({0x7F}, stringList).I32(3).Str("_items").Str("_size").Str("_version");
    // Code 6 declares a string array and needs no extra data; the two 0x08 bytes type _size and
    // _version as Int32. The values are a reference to id 21, size 2 and version 9.
    s.Raw({0x06, 0x00, 0x00, 0x08, 0x08}).U8(0x09).I32(21).I32(2).I32(9);
    s.U8(0x07).I32(21).U8(0x00).I32(1).I32(300).U8(0x01); // BinaryArray, 300 strings
    s.U8(0x06).I32(22).Str("a").U8(0x09).I32(10);         // "a", then "same" by reference
    // The run must fill the array exactly: one string, one reference and 298 nulls make 300 slots.
    // A count above 255 does not fit the one-byte null run, so this also covers the form with a
    // four-byte count.
    s.U8(0x0E).I32(298);                                  // ObjectNullMultiple
    // Zone, id 30, typed; its enumeration nested as a ClassWithMembers without types.
    s.U8(0x05)
        .I32(30)
        .Str("Zone")
        .I32(2)
        .Str("X")
        .Str("Power")
        .Raw({0x00, 0x04, 0x0B})
        .Str("VaroPower")
        .I32(2);
    s.I32(2).F32(1.0f);
    // This record gives no type for value__, yet the 7 must still be read as a four-byte integer
    // for the bytes after it to line up.
    s.U8(0x03).I32(-1).Str("VaroPower").I32(1).Str("value__").I32(2).I32(7);
    // Other, id 31: ClassWithMembers without types takes the types of the typed Zone record;
    // its enumeration is a ClassWithId naming the untyped record's metadata.
    s.U8(0x03).I32(31).Str("Zone").I32(2).Str("X").Str("Power").I32(2).F32(2.0f);
    // Object id -2 borrows the metadata of record -1, so just the value 4 follows, without class
    // or member names.
    s.U8(0x01).I32(-2).I32(-1).I32(4);
    // Misc, id 40: ArraySingleObject with a typed primitive, a short null run, and a library
    // record just before the nested record that needs it.
    s.U8(0x10).I32(40).I32(4);
    // The first 0x08 is the record type of a typed primitive, the second the code for Int32.
    s.U8(0x08).U8(0x08).I32(5);
    s.U8(0x0D).U8(0x02);
    // The library record takes no slot in the array. The count of 4 is made up of the integer, two
    // nulls and the Extra object; counting the library as an item would push Extra out of the
    // array.
    s.U8(0x0C).I32(50).Str("Other").U8(0x05).I32(41).Str("Extra").I32(0).I32(50);
    s.U8(0x0B);
    s.Raw({0xDE, 0xAD}); // old bytes after the end record are ignored

    const NrbfValue root = Decode(s.Data());
    ASSERT_TRUE(root.AsObject());
    const NrbfObject& save = *root.AsObject();
    EXPECT_EQ(*save.GetString("First"), "same");
    EXPECT_EQ(*save.GetString("Second"), "same");

    const auto items = save.GetList("Items");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->Items().size(), 2u);
    EXPECT_EQ(*items->Items()[0].AsString(), "a");
    EXPECT_EQ(*items->Items()[1].AsString(), "same");
    // The list holds 2 items by its _size, while its capacity is the full length of the 300-slot
    // array.
    EXPECT_EQ(items->Capacity(), 300);

    const auto zone = save.GetObject("Zone");
    const auto other = save.GetObject("Other");
    ASSERT_TRUE(zone && other);
    EXPECT_EQ(zone->GetSingle("X"), 1.0f);
    EXPECT_EQ(zone->GetEnum("Power"), 7);
    EXPECT_EQ(other->ClassName(), "Zone");
    EXPECT_EQ(other->GetSingle("X"), 2.0f);
    EXPECT_EQ(other->GetEnum("Power"), 4);

    const NrbfValue* misc = save.Find("Misc");
    ASSERT_TRUE(misc && misc->AsArray());
    const std::vector<NrbfValue>& any = misc->AsArray()->items;
    ASSERT_EQ(any.size(), 4u);
    EXPECT_EQ(*any[0].AsInt32(), 5);
    EXPECT_TRUE(any[1].IsNull() && any[2].IsNull());
    ASSERT_TRUE(any[3].AsObject());
    EXPECT_EQ(any[3].AsObject()->ClassName(), "Extra");

    // What was read can be written again and reads back the same.
    const std::vector<std::uint8_t> again = Encode(root);
    // The writer picks its own record kinds, so its output is not compared with the hand-built
    // bytes. Its first output is compared with that of a second round instead.
    EXPECT_EQ(Encode(Decode(again)), again);
}

// A class record with one member of type Object, whose value follows.
NrbfBytes& ObjectHolder(NrbfBytes& s, std::int32_t id) {
    // Neither the system class record nor type code 2 needs further data here, so the next byte
    // the caller appends starts the member's value.
    return s.U8(0x04).I32(id).Str("Holder").I32(1).Str("Value").U8(0x02);
}

// Each Holder is written as the value of the one before it, so the records sit inside one another,
// and the null ends the innermost. With 3 levels, object 1 contains 2, which contains 3, which
// holds null.
std::vector<std::uint8_t> DeepInlineNesting(int levels) {
    NrbfBytes s;
    s.Header();
    for (int i = 0; i < levels; ++i) {
        ObjectHolder(s, i + 1);
    }
    s.U8(0x0A);
    return s.U8(0x0B).Data();
}

// Each record is complete before the next begins, so the bytes themselves are not nested and the
// depth lies in the references alone. With 3 levels the chain is 1 to 2 to 3 to null. This needs a
// depth check apart from the one for inline records.
std::vector<std::uint8_t> DeepReferenceChain(int levels) {
    NrbfBytes s;
    s.Header();
    for (int i = 1; i <= levels; ++i) {
        ObjectHolder(s, i);
        if (i < levels) {
            s.U8(0x09).I32(i + 1);
        } else {
            s.U8(0x0A);
        }
    }
    return s.U8(0x0B).Data();
}

// One long string, then an object array that refers to it many times.
std::vector<std::uint8_t> SharedStringBomb() {
    NrbfBytes s;
    s.Header();
    const int references = 100000;
    // The extra slot is for the string record itself, which is the array's first item.
    s.U8(0x10).I32(1).I32(references + 1);
    // The prefix holds seven bits a byte, lowest first: 0x80 adds 0 and says more follows, 0x20
    // adds 32 * 128 = 4096. At 5 bytes a reference the stream stays near 504 KB, yet a full copy
    // for each item would take over 400 MB.
    s.U8(0x06).I32(2).LongStr({0x80, 0x20}, std::string(4096, 's'));
    for (int i = 0; i < references; ++i) {
        s.U8(0x09).I32(2);
    }
    return s.U8(0x0B).Data();
}

// A list's items array that another member also refers to, before or after the list.
std::vector<std::uint8_t> ListItemsReferredTwice(bool listFirst) {
    NrbfBytes s;
    s.Header();
    s.U8(0x04).I32(1).Str("Holder").I32(2).Str("First").Str("Second").Raw({0x02, 0x02});
    // Id 2 is the list and id 3 its items array. The flag swaps which one the holder's first
    // member refers to, while the records below keep their order.
    s.U8(0x09).I32(listFirst ? 2 : 3).U8(0x09).I32(listFirst ? 3 : 2);
    // The element type stands here without its assembly details, and the class must still be
    // recognised as a list.
    s.U8(0x04).I32(2).Str("System.Collections.Generic.List`1[[System.String]]").I32(3);
    s.Str("_items").Str("_size").Str("_version").Raw({0x06, 0x00, 0x00, 0x08, 0x08});
    // The values are the reference to the array, _size 1 and _version 0. The array has two slots,
    // so the list leaves the second one out.
    s.U8(0x09).I32(3).I32(1).I32(0);
    s.U8(0x11).I32(3).I32(2).U8(0x06).I32(4).Str("a").U8(0x0A);
    return s.U8(0x0B).Data();
}

// Turning an items array into a list must not empty or shorten the array when another member
// refers to it too. The list shows 1 item with capacity 2, while the array keeps both slots, the
// null included. Both orders are tried because the array may be asked for before or after the list
// is built.
TEST(NrbfReader, ListItemsReferredTwiceReadWholeBothTimes) {
    for (bool listFirst : {true, false}) {
        const std::shared_ptr<NrbfObject> holder = Decode(ListItemsReferredTwice(listFirst)).AsObject();
        ASSERT_TRUE(holder) << listFirst;
        const std::shared_ptr<NrbfList> list = holder->GetList(listFirst ? "First" : "Second");
        const std::shared_ptr<NrbfArray> array = holder->Find(listFirst ? "Second" : "First")->AsArray();
        ASSERT_TRUE(list && array) << listFirst;
        ASSERT_EQ(list->Items().size(), 1u) << listFirst;
        EXPECT_EQ(*list->Items()[0].AsString(), "a") << listFirst;
        EXPECT_EQ(list->Capacity(), 2) << listFirst;
        ASSERT_EQ(array->items.size(), 2u) << listFirst;
        EXPECT_EQ(*array->items[0].AsString(), "a") << listFirst;
        EXPECT_TRUE(array->items[1].IsNull()) << listFirst;
    }
}

TEST(NrbfReader, AnInstanceHeldTwiceReadsBackAsOne) {
    auto shared = NrbfObject::Make("Shared");
    shared->AddInt32("Value", 7);
    // A second object of the same class with another value shows that instances are told apart by
    // identity and not merged by class.
    auto other = NrbfObject::Make("Shared");
    other->AddInt32("Value", 8);
    NrbfList list = NrbfList::OfObjects("Shared");
    list.Add(shared).Add(other).Add(shared);
    auto holder = NrbfObject::Make("Holder");
    holder->Add("First", shared).Add("Items", std::move(list)).Add("Last", shared);

    const std::shared_ptr<NrbfObject> read = Decode(Encode(holder)).AsObject();
    ASSERT_TRUE(read);
    const std::shared_ptr<NrbfObject> first = read->GetObject("First");
    const std::shared_ptr<NrbfList> items = read->GetList("Items");
    ASSERT_TRUE(first && items && items->Items().size() == 3u);
    EXPECT_EQ(first->GetInt32("Value"), 7);
    // These compare pointers, not contents: all four places that held the shared object must lead
    // to one instance after reading. Separate copies with equal values would fail here.
    EXPECT_EQ(items->Items()[0].AsObject(), first);
    EXPECT_EQ(items->Items()[2].AsObject(), first);
    EXPECT_EQ(read->GetObject("Last"), first);
    EXPECT_NE(items->Items()[1].AsObject(), first);
    EXPECT_EQ(items->Items()[1].AsObject()->GetInt32("Value"), 8);
}

// Each case pairs a small broken stream with part of the message expected for it. Several give a
// huge count with almost no data behind it, so the reader has to check counts against the stream
// or its limits before it reserves memory for them.
TEST(NrbfReader, RefusesDamagedStreamsCleanly) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message;
    };
    // Starts each stream with a valid header naming root id 1, so that the fault under test is
    // what comes after it. Cases about the header itself build their bytes without this helper.
    auto stream = [](auto build) {
        NrbfBytes s;
        s.Header();
        build(s);
        return s.Data();
    };
    const std::vector<Case> cases = {
        {"empty", {}, "unexpected end of the stream"},
        {"no header", {0x05, 0x00}, "does not start with a serialization header"},
        {"other version", NrbfBytes().U8(0x00).I32(1).I32(-1).I32(2).I32(0).U8(0x0B).Data(),
         "unsupported format version 2.0"},
        {"bad record type", stream([](NrbfBytes& s) { s.U8(0x20); }), "unexpected record type 32"},
        {"no end record", stream([](NrbfBytes& s) { s.U8(0x06).I32(1).Str("a"); }),
         "unexpected end of the stream"},
        {"huge member count", stream([](NrbfBytes& s) { s.U8(0x04).I32(1).Str("C").I32(0x7FFFFFFF); }),
         "member count 2147483647 exceeds"},
        {"negative member count", stream([](NrbfBytes& s) { s.U8(0x04).I32(1).Str("C").I32(-1); }),
         "member count -1 is negative"},
        {"huge string", stream([](NrbfBytes& s) {
             // Four bytes of 0xFF give 28 one bits and 0x07 adds three more, which makes
             // 2147483647, the largest Int32. The prefix is well formed, so the refusal has to
             // come from the length.
             s.U8(0x06).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07});
         }),
         "string of 2147483647 bytes"},
        {"string length prefix too long", stream([](NrbfBytes& s) {
             // With 0x0F the last byte adds four bits, 32 in all, which no longer fits a positive
             // Int32. This must fail on the prefix itself, before a length is used.
             s.U8(0x06).I32(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x0F});
         }),
         "length prefix is out of range"},
        {"huge primitive array", stream([](NrbfBytes& s) { s.U8(0x0F).I32(1).I32(0x7FFFFFFF).U8(0x08); }),
         "unexpected end of the stream"},
        {"huge null run",
         stream([](NrbfBytes& s) { s.U8(0x10).I32(1).I32(0x7FFFFFFF).U8(0x0E).I32(0x7FFFFFFF).U8(0x0B); }),
         "expands beyond"},
        {"null run overflows its array",
         stream([](NrbfBytes& s) { s.U8(0x10).I32(1).I32(2).U8(0x0D).U8(3); }), "a run of 3 nulls overflows"},
        {"null run outside an array",
         stream([](NrbfBytes& s) { ObjectHolder(s, 1).U8(0x0D).U8(2).U8(0x0B); }),
         "a run of nulls outside an array"},
        {"reference to a missing id",
         stream([](NrbfBytes& s) { ObjectHolder(s, 1).U8(0x09).I32(99).U8(0x0B); }),
         "reference to unknown object id 99"},
        {"reference cycle", stream([](NrbfBytes& s) { ObjectHolder(s, 1).U8(0x09).I32(1).U8(0x0B); }),
         "reference cycle through object id 1"},
        {"missing root", stream([](NrbfBytes& s) { s.U8(0x06).I32(2).Str("a").U8(0x0B); }),
         "root object (id 1) is missing"},
        {"id defined twice",
         stream([](NrbfBytes& s) { s.U8(0x06).I32(1).Str("a").U8(0x06).I32(1).Str("b").U8(0x0B); }),
         "object id 1 is defined twice"},
        {"unknown metadata id", stream([](NrbfBytes& s) { s.U8(0x01).I32(1).I32(7).U8(0x0B); }),
         "unknown metadata id 7"},
        {"unknown library id",
         stream([](NrbfBytes& s) { s.U8(0x05).I32(1).Str("C").I32(0).I32(9).U8(0x0B); }),
         "unknown library id 9"},
        {"unsupported primitive type",
         stream([](NrbfBytes& s) { s.U8(0x04).I32(1).Str("C").I32(1).Str("c").U8(0x00).U8(0x03); }),
         "unsupported primitive type 3"},
        {"member value of the wrong kind", stream([](NrbfBytes& s) {
             // The 0x01 declares the member as a string; the bytes 0x08, 0x08 and 5 that follow
             // are a typed Int32 value.
             s.U8(0x04).I32(1).Str("C").I32(1).Str("Name").U8(0x01).U8(0x08).U8(0x08).I32(5).U8(0x0B);
         }),
         "member 'Name' of C is declared string but holds Int32"},
        {"list size beyond its items", stream([](NrbfBytes& s) {
             s.U8(0x04).I32(1).Str("System.Collections.Generic.List`1[[System.String]]").I32(3);
             s.Str("_items").Str("_size").Str("_version").Raw({0x06, 0x00, 0x00, 0x08, 0x08});
             // The list claims _size 5, but its array, id 2, has a single slot that holds null.
             s.U8(0x09).I32(2).I32(5).I32(0).U8(0x11).I32(2).I32(1).U8(0x0A).U8(0x0B);
         }),
         "has _size 5 but 1 items"},
        {"two-dimensional array", stream([](NrbfBytes& s) { s.U8(0x07).I32(1).U8(0x02).I32(2); }),
         "only single-dimension arrays"},
        {"deep inline nesting", DeepInlineNesting(NrbfReader::kMaxDepth + 2), "nested deeper than 64"},
        {"deep reference chain", DeepReferenceChain(NrbfReader::kMaxDepth + 2), "nested deeper than 64"},
        {"shared string expands too far", SharedStringBomb(), "expands beyond"},
    };
    for (const Case& c : cases) {
        NrbfResult<NrbfValue> result = NrbfReader::Read(c.bytes);
        // A fatal check, since the lines below read the error and a successful result has none.
        ASSERT_FALSE(result.Ok()) << c.name;
        // Matching a part of the message lets the cases leave out wording and numbers that follow
        // it.
        EXPECT_NE(result.Error().message.find(c.message), std::string::npos)
            << c.name << ": " << result.Error().message;
        // An offset equal to the size is allowed, because a stream that ends too early fails just
        // past its last byte. For the empty stream, 0 is the one value that passes.
        EXPECT_LE(result.Error().offset, c.bytes.size()) << c.name;
    }

    // Nesting up to the limit is fine.
    EXPECT_TRUE(NrbfReader::Read(DeepInlineNesting(NrbfReader::kMaxDepth)).Ok());
    // Together with the two kMaxDepth + 2 cases above, this pins the limit for nested records and
    // for reference chains alike: kMaxDepth levels must read, two more must not.
    EXPECT_TRUE(NrbfReader::Read(DeepReferenceChain(NrbfReader::kMaxDepth)).Ok());
}

TEST(NrbfReader, RefusesEveryTruncationOfAValidStream) {
    for (const NrbfValue& graph : {test::ProfileGraph(), test::CollectiblesGraph()}) {
        const std::vector<std::uint8_t> bytes = Encode(graph);
        // Lengths run from 0 to one byte short of the whole. The longest prefix lacks just the end
        // record, so the reader must refuse a stream whose graph is complete but whose end mark is
        // absent.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            const std::vector<std::uint8_t> prefix(bytes.begin(),
                                                   bytes.begin() + static_cast<std::ptrdiff_t>(length));
            NrbfResult<NrbfValue> result = NrbfReader::Read(prefix);
            EXPECT_FALSE(result.Ok()) << "cut at byte " << length;
        }
    }
}

// The reader and the writer keep their working tables per thread from one call to the next: what
// one call leaves there (ids of a larger graph, a read stopped half way) must not reach the next.
TEST(NrbfReader, CallsOnOneThreadCarryNothingOver) {
    NrbfList many = NrbfList::OfStrings();
    for (int i = 0; i < 3000; ++i) {
        // With i % 50 there are 50 distinct texts among 3000 items, so the stream has many
        // references to earlier strings as well as a long array.
        many.Add(NrbfValue::String("s" + std::to_string(i % 50)));
    }
    auto large = NrbfObject::Make("Large");
    large->Add("Items", std::move(many)).Add("Profile", test::ProfileGraph());
    const std::vector<std::uint8_t> largeBytes = Encode(large);

    // Fresh tables: a thread of its own.
    std::vector<std::uint8_t> fresh;
    // A new thread begins with its own per-thread tables, which makes its output the reference for
    // the checks below. The join comes before fresh is read, so the two threads do not use it at
    // once.
    std::thread([&] { fresh = Encode(Decode(Encode(test::CollectiblesGraph()))); }).join();
    ASSERT_FALSE(fresh.empty());

    const std::vector<std::uint8_t> cut(largeBytes.begin(), largeBytes.end() - 40);
    // The read stops part way, after it has already taken in ids and strings from the large graph.
    // That is the state the next call must not see.
    EXPECT_FALSE(NrbfReader::Read(cut).Ok());
    // The small graph is encoded after a failed read and again after a successful large one, so
    // leftovers from either would show up as a difference from fresh.
    EXPECT_EQ(Encode(Decode(Encode(test::CollectiblesGraph()))), fresh);
    EXPECT_EQ(Encode(Decode(largeBytes)), largeBytes);
    EXPECT_EQ(Encode(Decode(Encode(test::CollectiblesGraph()))), fresh);
}

TEST(NrbfReader, SeedCorpusReadsAsNamed) {
    const std::filesystem::path corpus = std::filesystem::path(VARO_TEST_DATA_DIR) / "nrbf_corpus";
    int valid = 0;
    int damaged = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // Stream buffer iterators take each byte as it is; formatted input would skip bytes that
        // look like white space.
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        const std::string name = entry.path().filename().string();
        NrbfResult<NrbfValue> result = NrbfReader::Read(bytes);
        // The file name decides the expected outcome: names that begin with valid_ must read, and
        // the others must be refused.
        if (name.starts_with("valid_")) {
            ++valid;
            ASSERT_TRUE(result.Ok()) << name << ": " << result.Error().Text();
            // A valid file must also match what the writer produces, byte for byte. A readable
            // stream that uses other record kinds or has bytes after its end record would fail
            // here.
            EXPECT_EQ(Encode(result.Value()), bytes) << name;
        } else {
            ++damaged;
            EXPECT_FALSE(result.Ok()) << name;
        }
    }
    // Without these counts an empty directory, or one with files of a single kind, would pass
    // without testing anything for the other.
    EXPECT_GT(valid, 0);
    EXPECT_GT(damaged, 0);
}

} // namespace
} // namespace varo
