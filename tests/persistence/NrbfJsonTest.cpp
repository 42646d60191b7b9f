/*
 * Checks that NrbfJson turns object graphs into JSON text and back without losing anything the
 * binary form records. Graphs are compared by their encoded bytes: a graph is written, read,
 * dumped, parsed and written again, and both byte strings must match. Another test pins the exact
 * text for a small graph, so a change of layout shows up there. The last two feed in documents and
 * graphs that must be refused and look for the place named in the message.
 */
#include "persistence/NrbfJson.h"

#include "persistence/NrbfReader.h"
#include "persistence/NrbfSampleGraphs.h"
#include "persistence/NrbfWriter.h"

#include <gtest/gtest.h>
#include <limits>

namespace varo {
namespace {

// Gives back an empty vector when the writer refuses the graph, so the caller can go on. The
// failed expectation has already failed the test by then, so two empty results comparing equal
// cannot hide it.
std::vector<std::uint8_t> Encode(const NrbfValue& graph) {
    NrbfResult<std::vector<std::uint8_t>> bytes = NrbfWriter::Write(graph);
    EXPECT_TRUE(bytes.Ok()) << (bytes.Ok() ? "" : bytes.Error().Text());
    return bytes.Ok() ? bytes.Value() : std::vector<std::uint8_t>{};
}

// Bytes -> graph -> JSON text -> graph -> bytes.
std::vector<std::uint8_t> ThroughJson(const std::vector<std::uint8_t>& bytes, std::string* text = nullptr) {
    NrbfResult<NrbfValue> read = NrbfReader::Read(bytes);
    EXPECT_TRUE(read.Ok()) << (read.Ok() ? "" : read.Error().Text());
    // A failed result has no value to read, so each stage stops here instead of passing it on.
    if (!read.Ok()) {
        return {};
    }
    NrbfResult<std::string> dumped = NrbfJson::Dump(read.Value());
    EXPECT_TRUE(dumped.Ok()) << (dumped.Ok() ? "" : dumped.Error().message);
    if (!dumped.Ok()) {
        return {};
    }
    // The text is handed out before it is parsed, so the caller can still print it when Parse
    // refuses it.
    if (text) {
        *text = dumped.Value();
    }
    NrbfResult<NrbfValue> parsed = NrbfJson::Parse(dumped.Value());
    EXPECT_TRUE(parsed.Ok()) << (parsed.Ok() ? "" : parsed.Error().message) << "\n" << dumped.Value();
    return parsed.Ok() ? Encode(parsed.Value()) : std::vector<std::uint8_t>{};
}

// Shared instances, boxed primitives in members declared Object, every array kind, a list with
// its own capacity and version, nulls of several declared types, floats that decimal text tends
// to get wrong, other libraries, and names that need escaping in a JSON pointer.
NrbfValue EdgeGraph() {
    // This one instance is used by two members, twice in a list and in two arrays. It must come
    // back as one shared object, since separate copies would be encoded as separate records and
    // change the bytes.
    auto shared = NrbfObject::Make("Shared");
    shared->AddString("Name", "twice");

    // One item with room for 16 and a version of 7: neither number can be worked out from the
    // items, so the JSON has to carry both.
    NrbfList spare = NrbfList::OfStrings({"a"});
    spare.SetCapacity(16);
    spare.SetVersion(7);
    NrbfList sharedList = NrbfList::OfObjects("Shared");
    sharedList.Add(shared).Add(NrbfValue()).Add(shared);

    auto root = NrbfObject::Make("Edge");
    // Add with two arguments declares the member by its value's own type; with three, the declared
    // type is given separately. The JSON must therefore keep both when they differ: "Boxed" is an
    // Int32 in a member declared Object, and "NoRecord" is null yet still declared as class
    // Shared. "Reserved" uses a class that shares its name with a primitive. In a JSON pointer
    // "a/b~c" becomes "a~1b~0c".
    root->Add("First", shared)
        .Add("Again", shared)
        .Add("Boxed", NrbfType::Object(), NrbfValue::Int32(4))
        .Add("BoxedSingle", NrbfType::Object(), NrbfValue::Single(2.5f))
        .Add("BoxedLong", NrbfType::Object(), NrbfValue::Int64(std::numeric_limits<std::int64_t>::min()))
        .Add("BoxedEnum", NrbfType::Object(), NrbfEnum{"Edge+Mode", 3})
        .Add("BoxedText", NrbfType::Object(), NrbfValue::String("loose"))
        .Add("Long", NrbfValue::Int64(std::numeric_limits<std::int64_t>::max()))
        .Add("Double", NrbfValue::Double(0.1))
        .Add("Tenth", NrbfValue::Single(0.1f))
        .Add("Huge", NrbfValue::Single(std::numeric_limits<float>::max()))
        .Add("Tiny", NrbfValue::Single(std::numeric_limits<float>::denorm_min()))
        .Add("NegativeZero", NrbfValue::Single(-0.0f))
        .Add("NotANumber", NrbfValue::Single(std::numeric_limits<float>::quiet_NaN()))
        .Add("Infinite", NrbfValue::Double(-std::numeric_limits<double>::infinity()))
        .Add("Ints", NrbfArray{NrbfType::Primitive(NrbfPrimitive::Int32),
                               {NrbfValue::Int32(-1), NrbfValue::Int32(2)}})
        .Add("Floats", NrbfArray{NrbfType::Primitive(NrbfPrimitive::Single), {NrbfValue::Single(1.25f)}})
        .Add("Texts", NrbfArray{NrbfType::String(), {NrbfValue::String("x"), NrbfValue(), NrbfValue()}})
        .Add("Anything",
             NrbfArray{NrbfType::Object(), {NrbfValue::Boolean(true), NrbfValue::Double(1.5), shared}})
        .Add("Records", NrbfArray{NrbfType::Class("Shared"), {shared}})
        .Add("Spare", std::move(spare))
        .Add("SharedList", std::move(sharedList))
        .Add("Numbers", NrbfList(NrbfType::Primitive(NrbfPrimitive::Int32)).Add(NrbfValue::Int32(9)))
        .AddString("Missing", std::nullopt)
        .Add("NoRecord", NrbfType::Class("Shared"), NrbfValue())
        .Add("NoList", NrbfType::ListOf(NrbfType::String()), NrbfValue())
        .Add("Base", NrbfType::Class("Edge+Base"), NrbfObject::Make("Edge+Derived"))
        .Add("Foreign",
             NrbfObject::Make("Other.Thing", "Other, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"))
        .Add("System", NrbfObject::Make("System.Thing", ""))
        .Add("Reserved", NrbfList::OfObjects("Int32").Add(NrbfObject::Make("Int32")))
        .AddString("a/b~c", "\xC3\xA9t\xC3\xA9 \xE2\x9C\x93");
    return root;
}

TEST(NrbfJsonTest, AGraphThroughJsonEncodesToTheSameBytes) {
    // Besides the graphs of objects, two cases have a list and a plain string as the root, which
    // have no class or members to hang on.
    const struct {
        const char* name;
        NrbfValue graph;
    } cases[] = {
        {"profile", test::ProfileGraph()},
        {"collectibles", test::CollectiblesGraph()},
        {"edge cases", EdgeGraph()},
        {"list root", NrbfList::OfStrings({"x", "y"})},
        {"string root", NrbfValue::String("alone")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Bytes are compared because values would mislead: NaN is not equal to itself, and -0.0
        // equals 0.0, though their encodings differ.
        const std::vector<std::uint8_t> bytes = Encode(c.graph);
        std::string text;
        // The text is streamed only after the comparison has run, so by then ThroughJson has
        // filled it in.
        EXPECT_EQ(ThroughJson(bytes, &text), bytes) << text;
        // Straight from the graph built in code, too.
        NrbfResult<NrbfValue> parsed = NrbfJson::Parse(NrbfJson::Dump(c.graph).Value());
        // This graph has not been through the reader, so it shows that Dump takes objects made in
        // code as well as those read from bytes.
        ASSERT_TRUE(parsed.Ok()) << parsed.Error().message;
        EXPECT_EQ(Encode(parsed.Value()), bytes);
    }
}

TEST(NrbfJsonTest, TheFormShowsClassesMembersAndValues) {
    auto zone = NrbfObject::Make("VaroZoneData");
    zone->AddSingle("X", 1.5f).AddSingle("Y", 0.1f).AddEnum("Power", "VaroPower", 2);
    NrbfList zones = NrbfList::OfObjects("VaroZoneData");
    // The same zone goes in twice. Its first appearance is written in full with "id": 1 and the
    // second only as a ref to it; objects met once, such as the paint data, get no id.
    zones.Add(zone).Add(zone);
    auto paint = NrbfObject::Make("PaintData");
    paint->Add("Zones", std::move(zones));
    auto save = NrbfObject::Make("SaveData");
    save->Add("Paint", paint)
        .AddString("ActiveBoardName", std::nullopt)
        .AddInt32("Count", 2)
        .AddBoolean("On", true);

    NrbfResult<std::string> text = NrbfJson::Dump(save);
    ASSERT_TRUE(text.Ok()) << text.Error().message;
    // The whole text is compared, so indentation, key order and the closing line break count too.
    // Int32 and Boolean stand as plain JSON values, while a Single is wrapped with its type. The
    // single 0.1 is written in its short form, not as the longer decimal it is stored as. A null
    // string keeps its declared type.
    EXPECT_EQ(text.Value(), R"({
  "class": "SaveData",
  "members": {
    "Paint": {
      "class": "PaintData",
      "members": {
        "Zones": {
          "list": "VaroZoneData",
          "items": [
            {
              "class": "VaroZoneData",
              "id": 1,
              "members": {
                "X": {"Single": 1.5},
                "Y": {"Single": 0.1},
                "Power": {"enum": "VaroPower", "value": 2}
              }
            },
            {"ref": 1}
          ]
        }
      }
    },
    "ActiveBoardName": {"type": "String", "value": null},
    "Count": 2,
    "On": true
  }
}
)");
}

TEST(NrbfJsonTest, BadDocumentsAreRefusedNamingThePlace) {
    // Mistakes in the text itself are reported by line and column: the first document is 32
    // characters long, so its end is column 33. Mistakes in meaning are reported by a JSON
    // pointer, with the slash in "a/b" written as ~1. The number 5000000000 is above the Int32
    // limit of 2147483647, and a capacity of 1 is below the two items held. An object's own id
    // cannot be used by a ref inside its members.
    const struct {
        std::string json;
        const char* message;
    } cases[] = {
        {R"({"class": "A", "members": {"X": )", "parse error at line 1, column 33"},
        {R"({"class": "A", "members": {"X": 1, "X": 2}})", "the key \"X\" appears twice in one object"},
        {R"({"class": "A", "members": {"X": {"Double": 1e400}}})",
         "line 1, column 44, field \"members.X.Double\": number 1e400 is out of range"},
        {std::string(7000, '[') + std::string(7000, ']'), "nest deeper than 512 levels"},
        {R"({"class": 3})", "at /class: expected a string"},
        {R"({"class": "A", "memebrs": {}})", "at the root: unknown key \"memebrs\""},
        {R"({"class": "A", "members": {"X": 1.5}})",
         "at /members/X: a number with a fraction needs its type"},
        {R"({"class": "A", "members": {"X": 5000000000}})", "at /members/X: a plain integer is an Int32"},
        {R"({"class": "A", "members": {"X": [1]}})", "at /members/X: a JSON array is not a value"},
        {R"({"class": "A", "members": {"X": {"ref": 7}}})", "at /members/X: ref 7 names no instance"},
        {R"({"class": "A", "id": 1, "members": {"Self": {"ref": 1}}})", "at /members/Self: ref 1 names no"},
        {R"({"class": "A", "members": {"a/b": {"type": "Int32", "value": "3"}}})",
         "at /members/a~1b/value: expected an integer"},
        {R"({"class": "A", "members": {"X": {"type": {"lst": "String"}, "value": null}}})",
         "at /members/X/type: expected a type"},
        {R"({"class": "A", "members": {"X": {"type": "Int32", "value": null}}})",
         "at /members/X/value: expected an integer"},
        {R"({"class": "A", "members": {"X": {"type": "String", "value": 4}}})",
         "at /members/X/value: Int32 cannot stand where string is declared"},
        {R"({"list": "String", "items": ["a", 1]})",
         "at /items/1: Int32 cannot stand where string is declared"},
        {R"({"list": "String", "items": ["a", "b"], "capacity": 1})",
         "at /capacity: integer 1 is out of the range 2"},
        {R"({"list": "Object", "items": [{"type": "Int32", "value": 1}]})", "at /items/0: {\"type\": ..."},
        {R"({"array": "Single[]", "items": [{"Single": "fast"}]})", "at /items/0/Single: expected a number"},
        {R"({"enum": "E", "value": 1.5})", "at /value: expected an integer"},
        {R"({"class": "A", "members": {"X": {"Int16": 1}}})", "at /members/X: expected a value"},
    };
    for (const auto& c : cases) {
        NrbfResult<NrbfValue> parsed = NrbfJson::Parse(c.json);
        ASSERT_FALSE(parsed.Ok()) << c.json;
        // Only part of the message is looked for, so several entries give just its beginning.
        EXPECT_NE(parsed.Error().message.find(c.message), std::string::npos)
            << c.json << "\n  gave: " << parsed.Error().message;
    }
}

TEST(NrbfJsonTest, GraphsTheFormCannotShowAreRefused) {
    // A JSON object cannot hold one key twice, and Parse refuses such a document, so a class with
    // two members of one name has no JSON form.
    auto twice = NrbfObject::Make("A");
    twice->AddInt32("X", 1).AddInt32("X", 2);
    auto notText = NrbfObject::Make("A");
    // The byte 0xFF cannot occur in UTF-8, and JSON strings are Unicode text, so this name cannot
    // be written.
    notText->AddString("Name", "\xFF\xFE");
    auto misfit = NrbfObject::Make("A");
    // The declared type and the value disagree. Dump has to notice this itself, since the graph
    // accepts the member as it is.
    misfit->Add("X", NrbfType::Primitive(NrbfPrimitive::Int32), NrbfValue::String("3"));

    const struct {
        NrbfValue graph;
        const char* message;
    } cases[] = {
        {twice, "at /members/X: class A has two members named 'X'"},
        {notText, "at /members/Name: text is not valid UTF-8"},
        {misfit, "member 'X' of A is declared Int32 but holds string"},
    };
    for (const auto& c : cases) {
        NrbfResult<std::string> text = NrbfJson::Dump(c.graph);
        // Stops the test if the dump succeeds, because the next line reads an error that would not
        // be there.
        ASSERT_FALSE(text.Ok()) << c.message;
        EXPECT_NE(text.Error().message.find(c.message), std::string::npos) << text.Error().message;
    }
}

} // namespace
} // namespace varo
