/*
 * Converts a graph of typed values to a readable JSON form and back, and prints that form with
 * short values kept on one line. Encoder first counts how often each shared value is reached, then
 * writes it in full once, with an id, and as a "ref" afterwards. Decoder walks the JSON in the
 * same order, so an id is known by the time a later ref names it. Both leave out what the other
 * side can infer, such as the game library or a natural type, so their defaults must change
 * together. Both keep the first error, with its JSON pointer.
 */
#include "persistence/NrbfJson.h"

#include "platform/JsonReader.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace varo {

namespace {

using J = OrderedJson;

// The primitives the form can name. One missing from this table would be read as a class name by
// SimpleTypeNamed.
constexpr NrbfPrimitive kPrimitives[] = {NrbfPrimitive::Boolean, NrbfPrimitive::Int32, NrbfPrimitive::Int64,
                                         NrbfPrimitive::Single, NrbfPrimitive::Double};

std::string PrimitiveName(NrbfPrimitive primitive) {
    return NrbfDescribe(NrbfType::Primitive(primitive));
}

std::optional<NrbfPrimitive> PrimitiveNamed(std::string_view name) {
    for (NrbfPrimitive primitive : kPrimitives) {
        if (name == PrimitiveName(primitive)) {
            return primitive;
        }
    }
    return std::nullopt;
}

// The type names of the form that are not class names.
std::optional<NrbfType> SimpleTypeNamed(std::string_view name) {
    // Strips a single pair of brackets: "Int32[]" is an array of Int32, while "Int32[][]" leaves
    // "Int32[]", which matches nothing and gives no type.
    const bool array = name.ends_with("[]");
    const std::string_view element = array ? name.substr(0, name.size() - 2) : name;
    std::optional<NrbfType> type;
    if (element == "String") {
        type = NrbfType::String();
    } else if (element == "Object") {
        type = NrbfType::Object();
    } else if (auto primitive = PrimitiveNamed(element)) {
        type = NrbfType::Primitive(*primitive);
    }
    if (type && array) {
        type = NrbfType::ArrayOf(*type);
    }
    return type;
}

// Checks text before it enters the JSON, because the JSON library's dump throws on invalid UTF-8
// by default. Empty text passes.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1Fu;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0Fu;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07u;
        } else {
            // A continuation byte (0x80 to 0xBF) can't begin a character, nor can 0xF8 and above.
            return false;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        // Overlong forms, surrogates and values past the last code point are not UTF-8.
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        // The table is indexed by sequence length. The bytes C0 80 decode to 0, below the 0x80
        // that two bytes must reach; ED A0 80 decodes to the surrogate 0xD800; F4 90 80 80 decodes
        // to 0x110000, past the end.
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

// One step of a JSON pointer (RFC 6901).
std::string Step(std::string_view key) {
    // Escapes character by character, so an inserted "~" is not escaped again: the key "a/b~c"
    // becomes "/a~1b~0c".
    std::string out = "/";
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

std::string Place(const std::string& where) {
    return where.empty() ? "at the root" : "at " + where;
}

// The shortest decimal that reads back as the same float, held as the double it parses to, so the
// JSON text shows "0.1" rather than the float's exact binary value.
J FloatNumber(float value) {
    // JSON has no number for these values, so they are written as strings, the same three that
    // Decoder's Float accepts.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char text[64];
    const std::to_chars_result printed = std::to_chars(text, text + sizeof text, value);
    double shortest = 0.0;
    // A plain cast of the float 0.1 would print as 0.10000000149011612. The bits are compared
    // after narrowing back, which is what Decoder does, so the short form is used where it
    // restores the exact float, including the sign of zero.
    if (printed.ec == std::errc{} && std::from_chars(text, printed.ptr, shortest).ec == std::errc{} &&
        std::bit_cast<std::uint32_t>(static_cast<float>(shortest)) == std::bit_cast<std::uint32_t>(value)) {
        return shortest;
    }
    return static_cast<double>(value);
}

J DoubleNumber(double value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    return value;
}

// Asks a fresh list with the same number of items for its capacity, so that the growth rule stays
// in NrbfList. The encoder writes a capacity where it differs from this one.
std::int32_t DefaultCapacity(const NrbfList& list) {
    NrbfList grown(list.ElementType());
    grown.Items().resize(list.Items().size());
    return static_cast<std::int32_t>(grown.Capacity());
}

// Writes one graph as JSON. The counts and ids are keyed by the values' addresses, so the graph
// must stay unchanged during Run, and an instance serves a single graph.
class Encoder {
public:
    NrbfResult<J> Run(const NrbfValue& graph) {
        // Must come before Value, which decides from the finished counts whether a value needs an
        // id at its first appearance.
        Count(graph);
        J out = Value(graph, false, "");
        if (m_error) {
            return *m_error;
        }
        return out;
    }

private:
    // Returns a null placeholder so that callers can use it as a value. Encoding may go on after
    // an error; Run then discards the output, and the first message is the one kept.
    J Fail(const std::string& where, std::string message) {
        if (!m_error) {
            m_error = NrbfError{Place(where) + ": " + std::move(message)};
        }
        return nullptr;
    }

    J Text(const std::string& text, const std::string& where) {
        return IsUtf8(text) ? J(text) : Fail(where, "text is not valid UTF-8");
    }

    // How often each shared instance, list or array is reached.
    void Count(const NrbfValue& value) {
        // Stops at the second visit, so a loop in the graph ends and the contents of a shared
        // value are counted once. An object held by two members gets count 2, while its own
        // unshared child stays at 1.
        if (const void* identity = value.Identity(); identity && ++m_reached[identity] > 1) {
            return;
        }
        if (auto object = value.AsObject()) {
            for (const NrbfMember& member : object->Members()) {
                Count(member.value);
            }
        } else if (auto list = value.AsList()) {
            for (const NrbfValue& item : list->Items()) {
                Count(item);
            }
        } else if (auto array = value.AsArray()) {
            for (const NrbfValue& item : array->items) {
                Count(item);
            }
        }
    }

    J Type(const NrbfType& type, const std::string& where) {
        switch (type.kind) {
        case NrbfType::Kind::Primitive:
            return PrimitiveName(type.primitive);
        case NrbfType::Kind::String:
            return "String";
        case NrbfType::Kind::Object:
            return "Object";
        case NrbfType::Kind::PrimitiveArray:
            return PrimitiveName(type.primitive) + "[]";
        case NrbfType::Kind::StringArray:
            return "String[]";
        case NrbfType::Kind::ObjectArray:
            return "Object[]";
        case NrbfType::Kind::SystemClass:
        case NrbfType::Kind::Class:
            break;
        }
        // The short list form is used when rebuilding the list type from its element gives this
        // very type; any difference falls through to the explicit class form and is not lost.
        if (type.library == kNrbfBaseLibrary) {
            if (std::optional<NrbfType> element = NrbfListElementType(type.className);
                element && NrbfType::ListOf(*element) == type) {
                return J{{"list", Type(*element, where)}};
            }
        }
        // A bare name stands for a class of the game library. A class that happens to be called
        // "String" or "Int32[]" would be read back as that simple type, so it takes the long form
        // with its library.
        if (type.kind == NrbfType::Kind::Class && type.library == kNrbfGameLibrary &&
            !SimpleTypeNamed(type.className)) {
            return Text(type.className, where);
        }
        J out = J::object();
        out["class"] = Text(type.className, where);
        out["library"] = Text(type.library, where);
        return out;
    }

    // Left out for the game library, which Decoder's Library fills in when the key is absent.
    void PutLibrary(J& out, const std::string& library, const std::string& where) {
        if (library != kNrbfGameLibrary) {
            out["library"] = Text(library, where);
        }
    }

    // A JSON number doesn't tell Int64, Single or Double apart, so outside a primitive context the
    // value is wrapped, as in {"Int64": 5}. Items of a primitive list or array are written bare,
    // because the element type already says it. Booleans and Int32 need no wrapper: that is how
    // Decoder reads a plain true or 5.
    J Value(const NrbfValue& value, bool primitiveContext, const std::string& where) {
        switch (value.GetKind()) {
        case NrbfValue::Kind::Null:
            return nullptr;
        case NrbfValue::Kind::Boolean:
            return *value.AsBoolean();
        case NrbfValue::Kind::Int32:
            return *value.AsInt32();
        case NrbfValue::Kind::Int64:
            return primitiveContext ? J(*value.AsInt64()) : J{{"Int64", *value.AsInt64()}};
        case NrbfValue::Kind::Single:
            return primitiveContext ? FloatNumber(*value.AsSingle())
                                    : J{{"Single", FloatNumber(*value.AsSingle())}};
        case NrbfValue::Kind::Double:
            return primitiveContext ? DoubleNumber(*value.AsDouble())
                                    : J{{"Double", DoubleNumber(*value.AsDouble())}};
        case NrbfValue::Kind::String:
            return Text(*value.AsString(), where);
        case NrbfValue::Kind::Enum: {
            const NrbfEnum& e = *value.AsEnum();
            J out = J::object();
            out["enum"] = Text(e.className, where);
            PutLibrary(out, e.library, where);
            out["value"] = e.value;
            return out;
        }
        default:
            break;
        }

        const void* identity = value.Identity();
        // A value met before is replaced by its id. Ids are handed out in writing order, from 1,
        // so the full form stands ahead of its refs in the text.
        if (auto known = m_ids.find(identity); known != m_ids.end()) {
            return J{{"ref", known->second}};
        }
        std::optional<std::int64_t> id;
        if (m_reached[identity] > 1) {
            id = m_nextId++;
            // Recorded before the contents are encoded, so a member that leads back to this value
            // becomes a ref instead of an endless recursion.
            m_ids.emplace(identity, *id);
        }
        J out = J::object();
        if (auto object = value.AsObject()) {
            out["class"] = Text(object->ClassName(), where);
            PutLibrary(out, object->Library(), where);
            if (id) {
                out["id"] = *id;
            }
            J members = J::object();
            for (const NrbfMember& member : object->Members()) {
                const std::string at = where + "/members" + Step(member.name);
                if (!IsUtf8(member.name)) {
                    return Fail(at, "a member name is not valid UTF-8");
                }
                // A JSON object can't hold both members; without this test the second would
                // silently overwrite the first.
                if (members.contains(member.name)) {
                    return Fail(at, "class " + object->ClassName() + " has two members named '" +
                                        member.name + "'");
                }
                members[member.name] = Member(member, *object, at);
            }
            out["members"] = std::move(members);
        } else if (auto list = value.AsList()) {
            out["list"] = Type(list->ElementType(), where);
            if (id) {
                out["id"] = *id;
            }
            out["items"] = Items(list->ElementType(), list->Items(), where);
            if (list->Capacity() != DefaultCapacity(*list)) {
                out["capacity"] = list->Capacity();
            }
            // Three items with version 3 write nothing; three items with version 7 write
            // "version": 7.
            if (list->Version() !=
                static_cast<std::int32_t>(std::min<std::size_t>(list->Items().size(), INT32_MAX))) {
                out["version"] = list->Version();
            }
        } else if (auto array = value.AsArray()) {
            out["array"] = Type(array->elementType, where);
            if (id) {
                out["id"] = *id;
            }
            out["items"] = Items(array->elementType, array->items, where);
        }
        return out;
    }

    J Items(const NrbfType& elementType, const std::vector<NrbfValue>& items, const std::string& where) {
        J out = J::array();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const std::string at = where + "/items/" + std::to_string(i);
            // Checked before writing, since bare items rely on the declared element type: an item
            // of another type would be read back wrongly or refused.
            if (!NrbfValueFits(elementType, items[i])) {
                return Fail(at,
                            "an item of " + NrbfDescribe(elementType) + " holds " + NrbfDescribe(items[i]));
            }
            out.push_back(Value(items[i], elementType.kind == NrbfType::Kind::Primitive, at));
        }
        return out;
    }

    J Member(const NrbfMember& member, const NrbfObject& owner, const std::string& where) {
        if (!NrbfValueFits(member.type, member.value)) {
            return Fail(where, "member '" + member.name + "' of " + owner.ClassName() + " is declared " +
                                   NrbfDescribe(member.type) + " but holds " + NrbfDescribe(member.value));
        }
        // A member whose declared type is the value's own is written as the value alone. Otherwise
        // the declaration is kept beside it: a string in a member declared Object becomes {"type":
        // "Object", "value": "..."}. A value without a natural type takes this form as well.
        const std::optional<NrbfType> natural = member.value.NaturalType();
        J value = Value(member.value, false, where);
        if (natural && *natural == member.type) {
            return value;
        }
        J out = J::object();
        out["type"] = Type(member.type, where);
        out["value"] = std::move(value);
        return out;
    }

    std::unordered_map<const void*, int> m_reached;
    std::unordered_map<const void*, std::int64_t> m_ids;
    std::int64_t m_nextId = 1;
    std::optional<NrbfError> m_error;
};

// Reads the JSON form back into a graph by recursive descent. Methods return false on failure, and
// each false must come from a call to Fail, because Run then dereferences m_error. An instance
// serves one document, since ids belong to that document.
class Decoder {
public:
    NrbfResult<NrbfValue> Run(const J& document) {
        NrbfValue out;
        if (!Value(document, nullptr, "", out)) {
            return *m_error;
        }
        return out;
    }

private:
    bool Fail(const std::string& where, std::string message) {
        if (!m_error) {
            m_error = NrbfError{Place(where) + ": " + std::move(message)};
        }
        return false;
    }

    // Refuses unknown keys, so a misspelt optional key is reported instead of quietly giving its
    // default.
    bool OnlyKeys(const J& j, std::initializer_list<std::string_view> allowed, const std::string& where) {
        for (const auto& [key, ignored] : j.items()) {
            bool known = false;
            for (std::string_view name : allowed) {
                known = known || key == name;
            }
            if (!known) {
                return Fail(where, "unknown key \"" + key + "\"");
            }
        }
        return true;
    }

    bool String(const J& j, const char* key, const std::string& where, std::string& out) {
        // A missing key is reported at the object, a wrong type at the key itself.
        if (!j.contains(key)) {
            return Fail(where, std::string("\"") + key + "\" is missing");
        }
        if (!j[key].is_string()) {
            return Fail(where + Step(key), "expected a string");
        }
        out = j[key].get<std::string>();
        return true;
    }

    bool Library(const J& j, const std::string& where, std::string& out) {
        out = std::string(kNrbfGameLibrary);
        return !j.contains("library") || String(j, "library", where, out);
    }

    // Reads an integer within low to high, both included. The high bound must not be negative,
    // because it is compared as unsigned. A number such as 5.0 is not an integer here.
    bool Integer(const J& j, const std::string& where, std::int64_t low, std::int64_t high,
                 std::int64_t& out) {
        if (!j.is_number_integer()) {
            return Fail(where, "expected an integer");
        }
        // Has to come before the signed read: 18446744073709551615 would turn into -1 there and
        // pass the range test.
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) {
            return Fail(where, "integer " + j.dump() + " is too large");
        }
        out = j.get<std::int64_t>();
        if (out < low || out > high) {
            return Fail(where, "integer " + j.dump() + " is out of the range " + std::to_string(low) +
                                   " to " + std::to_string(high));
        }
        return true;
    }

    bool Int32(const J& j, const std::string& where, std::int32_t& out) {
        std::int64_t value = 0;
        if (!Integer(j, where, INT32_MIN, INT32_MAX, value)) {
            return false;
        }
        out = static_cast<std::int32_t>(value);
        return true;
    }

    bool Float(const J& j, const std::string& where, double& out) {
        // Integers are accepted too, so 1 can be written for 1.0.
        if (j.is_number()) {
            out = j.get<double>();
            return true;
        }
        if (j.is_string()) {
            const std::string& text = j.get_ref<const std::string&>();
            if (text == "NaN") {
                out = std::numeric_limits<double>::quiet_NaN();
                return true;
            }
            if (text == "Infinity" || text == "-Infinity") {
                out = text[0] == '-' ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
                return true;
            }
        }
        return Fail(where, "expected a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
    }

    bool Primitive(const J& j, NrbfPrimitive primitive, const std::string& where, NrbfValue& out) {
        const std::string name = PrimitiveName(primitive);
        // Accepts the wrapped form even where the type is already known, so both 5 and {"Int64":
        // 5} fit an Int64 item. The size is tested first because an empty object has no first key.
        // Where Int32 is declared, {"Single": 1} fails and the message names both types.
        if (j.is_object()) {
            if (j.size() != 1 || !PrimitiveNamed(j.begin().key())) {
                return Fail(where, "expected " + name);
            }
            if (j.begin().key() != name) {
                return Fail(where, "expected " + name + ", found " + j.begin().key());
            }
            return Primitive(j.begin().value(), primitive, where + Step(name), out);
        }
        switch (primitive) {
        case NrbfPrimitive::Boolean:
            if (!j.is_boolean()) {
                return Fail(where, "expected true or false");
            }
            out = NrbfValue::Boolean(j.get<bool>());
            return true;
        case NrbfPrimitive::Int32: {
            std::int32_t value = 0;
            if (!Int32(j, where, value)) {
                return false;
            }
            out = NrbfValue::Int32(value);
            return true;
        }
        case NrbfPrimitive::Int64: {
            std::int64_t value = 0;
            if (!Integer(j, where, INT64_MIN, INT64_MAX, value)) {
                return false;
            }
            out = NrbfValue::Int64(value);
            return true;
        }
        case NrbfPrimitive::Single:
        case NrbfPrimitive::Double: {
            double value = 0.0;
            if (!Float(j, where, value)) {
                return false;
            }
            // Narrowing gives back the float whose shortest decimal FloatNumber wrote.
            out = primitive == NrbfPrimitive::Single ? NrbfValue::Single(static_cast<float>(value))
                                                     : NrbfValue::Double(value);
            return true;
        }
        }
        return Fail(where, "unknown primitive");
    }

    bool Type(const J& j, const std::string& where, NrbfType& out) {
        if (j.is_string()) {
            const std::string& name = j.get_ref<const std::string&>();
            // Simple names win over classes. Any other string is accepted as a class name, so a
            // misspelt "Strng" is not refused here.
            out = SimpleTypeNamed(name).value_or(NrbfType::Class(name));
            return true;
        }
        if (j.is_object() && j.contains("list")) {
            NrbfType element;
            if (!OnlyKeys(j, {"list"}, where) || !Type(j["list"], where + "/list", element)) {
                return false;
            }
            out = NrbfType::ListOf(element);
            return true;
        }
        if (j.is_object() && j.contains("class")) {
            std::string name;
            std::string library;
            if (!OnlyKeys(j, {"class", "library"}, where) || !String(j, "class", where, name) ||
                !Library(j, where, library)) {
                return false;
            }
            out = NrbfType::Class(std::move(name), std::move(library));
            return true;
        }
        return Fail(where,
                    "expected a type: a name, {\"list\": TYPE} or {\"class\": NAME, \"library\": LIBRARY}");
    }

    // Leaves the result empty when there is no id. The id is only checked here against those
    // already registered; Compound registers it once the value is complete.
    bool Id(const J& j, const std::string& where, std::optional<std::int64_t>& out) {
        if (!j.contains("id")) {
            return true;
        }
        std::int64_t id = 0;
        if (!Integer(j["id"], where + "/id", INT64_MIN, INT64_MAX, id)) {
            return false;
        }
        if (m_defined.contains(id)) {
            return Fail(where + "/id", "id " + std::to_string(id) + " is given twice");
        }
        out = id;
        return true;
    }

    bool Items(const J& j, const NrbfType& elementType, const std::string& where,
               std::vector<NrbfValue>& out) {
        // Missing items mean an empty list or array. Otherwise each item is read against the
        // element type, which lets primitive items stand bare.
        if (!j.contains("items")) {
            return true;
        }
        const J& items = j["items"];
        if (!items.is_array()) {
            return Fail(where + "/items", "expected an array");
        }
        out.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            NrbfValue item;
            if (!Value(items[i], &elementType, where + "/items/" + std::to_string(i), item)) {
                return false;
            }
            out.push_back(std::move(item));
        }
        return true;
    }

    bool Object(const J& j, const std::string& where, NrbfValue& out, std::optional<std::int64_t>& id) {
        std::string name;
        std::string library;
        if (!OnlyKeys(j, {"class", "library", "id", "members"}, where) || !String(j, "class", where, name) ||
            !Library(j, where, library) || !Id(j, where, id)) {
            return false;
        }
        auto object = NrbfObject::Make(std::move(name), std::move(library));
        if (j.contains("members")) {
            const J& members = j["members"];
            if (!members.is_object()) {
                return Fail(where + "/members", "expected an object of members");
            }
            // Members are added in document order, which the ordered JSON type preserves.
            for (const auto& [key, member] : members.items()) {
                NrbfType type;
                NrbfValue value;
                if (!Member(member, where + "/members" + Step(key), type, value)) {
                    return false;
                }
                object->Add(key, std::move(type), std::move(value));
            }
        }
        out = object;
        return true;
    }

    bool Enum(const J& j, const std::string& where, NrbfValue& out) {
        NrbfEnum value;
        std::string className;
        std::string library;
        if (!OnlyKeys(j, {"enum", "library", "value"}, where) || !String(j, "enum", where, className) ||
            !Library(j, where, library)) {
            return false;
        }
        value.className = std::move(className);
        value.library = std::move(library);
        // The number has no default, unlike the library, and must fit an Int32.
        if (!j.contains("value")) {
            return Fail(where, "\"value\" is missing");
        }
        if (!Int32(j["value"], where + "/value", value.value)) {
            return false;
        }
        out = std::move(value);
        return true;
    }

    bool List(const J& j, const std::string& where, NrbfValue& out, std::optional<std::int64_t>& id) {
        NrbfType elementType;
        if (!OnlyKeys(j, {"list", "id", "items", "capacity", "version"}, where) ||
            !Type(j["list"], where + "/list", elementType) || !Id(j, where, id)) {
            return false;
        }
        NrbfList list(elementType);
        // Items are read before the capacity because their count is its lower bound: with three
        // items, "capacity": 2 is refused and 3 is accepted.
        if (!Items(j, elementType, where, list.Items())) {
            return false;
        }
        if (j.contains("capacity")) {
            std::int64_t capacity = 0;
            if (!Integer(j["capacity"], where + "/capacity", static_cast<std::int64_t>(list.Items().size()),
                         INT32_MAX, capacity)) {
                return false;
            }
            list.SetCapacity(static_cast<std::int32_t>(capacity));
        }
        if (j.contains("version")) {
            std::int32_t version = 0;
            if (!Int32(j["version"], where + "/version", version)) {
                return false;
            }
            list.SetVersion(version);
        }
        out = std::move(list);
        return true;
    }

    bool Array(const J& j, const std::string& where, NrbfValue& out, std::optional<std::int64_t>& id) {
        NrbfArray array;
        if (!OnlyKeys(j, {"array", "id", "items"}, where) ||
            !Type(j["array"], where + "/array", array.elementType) || !Id(j, where, id)) {
            return false;
        }
        if (!Items(j, array.elementType, where, array.items)) {
            return false;
        }
        out = std::move(array);
        return true;
    }

    bool Reference(const J& j, const std::string& where, NrbfValue& out) {
        std::int64_t id = 0;
        if (!OnlyKeys(j, {"ref"}, where) || !Integer(j["ref"], where + "/ref", INT64_MIN, INT64_MAX, id)) {
            return false;
        }
        // Looks back only: a ref to an id that comes later in the document, or to a value still
        // being read, fails.
        auto it = m_defined.find(id);
        if (it == m_defined.end()) {
            return Fail(where, "ref " + std::to_string(id) +
                                   " names no instance, list or array given that id before");
        }
        out = it->second;
        return true;
    }

    bool Compound(const J& j, const std::string& where, NrbfValue& out) {
        std::optional<std::int64_t> id;
        bool ok = false;
        // The first key that matches chooses the reader, and that reader's OnlyKeys refuses
        // mixtures: {"ref": 1, "class": "X"} goes to Reference, which reports "class" as unknown.
        if (j.contains("ref")) {
            return Reference(j, where, out);
        } else if (j.contains("class")) {
            ok = Object(j, where, out, id);
        } else if (j.contains("enum")) {
            return Enum(j, where, out);
        } else if (j.contains("list")) {
            ok = List(j, where, out, id);
        } else if (j.contains("array")) {
            // Objects, lists and arrays fall through to the registration below because they may
            // carry an id; refs, enums and primitives return at once.
            ok = Array(j, where, out, id);
        } else if (j.contains("type")) {
            // Member takes this form apart before it calls Value, so meeting it here means it
            // stands at the root, as an item or inside another value.
            return Fail(where, "{\"type\": ..., \"value\": ...} only stands for a member");
        } else if (j.size() == 1 && PrimitiveNamed(j.begin().key())) {
            return Primitive(j, *PrimitiveNamed(j.begin().key()), where, out);
        } else {
            return Fail(where,
                        "expected a value: an object needs \"class\", \"enum\", \"list\", \"array\", \"ref\" "
                        "or a primitive's name");
        }
        // Registered once whole, so nothing can refer to an object from inside it.
        if (ok && id) {
            m_defined.emplace(*id, out);
        }
        return ok;
    }

    // `context`: the declared type of the member or the element type of the array holding it.
    bool Value(const J& j, const NrbfType* context, const std::string& where, NrbfValue& out) {
        // Bounds the recursion: a graph read from a file is never this deep.
        const DepthGuard guard(m_depth);
        // The root is at depth 1, so 256 nested values pass and the next one is refused.
        if (m_depth > kMaxDepth) {
            return Fail(where, "values are nested deeper than " + std::to_string(kMaxDepth));
        }
        // Must precede the switch below, which would refuse a bare fraction or a large integer
        // that is correct for a declared Single or Int64.
        if (context && context->kind == NrbfType::Kind::Primitive) {
            return Primitive(j, context->primitive, where, out);
        }
        switch (j.type()) {
        case J::value_t::null:
            out = NrbfValue();
            break;
        case J::value_t::boolean:
            out = NrbfValue::Boolean(j.get<bool>());
            break;
        case J::value_t::number_integer:
        case J::value_t::number_unsigned: {
            // Both storage forms are tested in their own signedness: 2147483647 passes and
            // 2147483648 is refused, because widening it unasked would change the member's type.
            const bool fits = j.is_number_unsigned()
                                  ? j.get<std::uint64_t>() <= INT32_MAX
                                  : j.get<std::int64_t>() >= INT32_MIN && j.get<std::int64_t>() <= INT32_MAX;
            if (!fits) {
                return Fail(where, "a plain integer is an Int32; write {\"Int64\": " + j.dump() +
                                       "} for a larger one");
            }
            out = NrbfValue::Int32(static_cast<std::int32_t>(j.get<std::int64_t>()));
            break;
        }
        case J::value_t::number_float:
            // With no declared primitive there is no telling whether a Single or a Double is
            // meant, and the two are stored as different types.
            return Fail(where,
                        "a number with a fraction needs its type, as in {\"Single\": " + j.dump() + "}");
        case J::value_t::string:
            out = NrbfValue::String(j.get<std::string>());
            break;
        case J::value_t::object:
            if (!Compound(j, where, out)) {
                return false;
            }
            break;
        default:
            return Fail(where, "a JSON array is not a value; a list is {\"list\": TYPE, \"items\": [...]}");
        }
        // Checks the finished value against the declaration, which also covers refs, whose type is
        // known only after the lookup.
        if (context && !NrbfValueFits(*context, out)) {
            return Fail(where,
                        NrbfDescribe(out) + " cannot stand where " + NrbfDescribe(*context) + " is declared");
        }
        return true;
    }

    // Undoes Encoder's Member: the long form gives the declared type and checks the value against
    // it, the short form takes the type from the value. A bare null has no type of its own and is
    // declared Object.
    bool Member(const J& j, const std::string& where, NrbfType& type, NrbfValue& value) {
        if (j.is_object() && j.contains("type")) {
            if (!OnlyKeys(j, {"type", "value"}, where) || !Type(j["type"], where + "/type", type)) {
                return false;
            }
            if (!j.contains("value")) {
                return Fail(where, "\"value\" is missing");
            }
            return Value(j["value"], &type, where + "/value", value);
        }
        if (!Value(j, nullptr, where, value)) {
            return false;
        }
        type = value.NaturalType().value_or(NrbfType::Object());
        return true;
    }

    // Lowers the depth on each way out of Value, including its early returns. Copying is disabled
    // because a copy would lower the counter twice.
    struct DepthGuard {
        explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
        ~DepthGuard() { --m_depth; }
        DepthGuard(const DepthGuard&) = delete;
        DepthGuard& operator=(const DepthGuard&) = delete;
        int& m_depth;
    };
    static constexpr int kMaxDepth = 256;

    std::unordered_map<std::int64_t, NrbfValue> m_defined;
    std::optional<NrbfError> m_error;
    int m_depth = 0;
};

// Text of `j` on one line, with a space after each colon and comma.
std::string OneLine(const J& j) {
    // Empty objects and arrays go to dump below with the plain values, which gives "{}" and "[]".
    if (j.is_object() && !j.empty()) {
        std::string out = "{";
        for (auto it = j.begin(); it != j.end(); ++it) {
            out += (it == j.begin() ? "" : ", ") + J(it.key()).dump() + ": " + OneLine(it.value());
        }
        return out + "}";
    }
    if (j.is_array() && !j.empty()) {
        std::string out = "[";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += (i == 0 ? "" : ", ") + OneLine(j[i]);
        }
        return out + "]";
    }
    return j.dump();
}

constexpr std::size_t kLineWidth = 100;

// `used`: the columns the line already holds before this value.
void Print(const J& j, std::size_t indent, std::size_t used, std::string& out) {
    // Tries the whole value on one line first and breaks it up only when it doesn't fit. Plain
    // values and empty containers can't be broken, so they may run past the width. Length is
    // counted in bytes, so text beyond ASCII counts as wider than it looks.
    std::string line = OneLine(j);
    if (!j.is_structured() || j.empty() || used + line.size() <= kLineWidth) {
        out += line;
        return;
    }
    const std::string inner(indent + 2, ' ');
    out += j.is_object() ? "{\n" : "[\n";
    std::size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
        out += inner;
        std::size_t columns = inner.size();
        if (j.is_object()) {
            const std::string key = J(it.key()).dump() + ": ";
            out += key;
            columns += key.size();
        }
        // The extra column is for a comma after the value. For "members" at the outer level, 2
        // columns of indent, 11 of key and that 1 make 14, so a value of up to 86 bytes stays on
        // the line.
        Print(it.value(), indent + 2, columns + 1, out);
        out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out += std::string(indent, ' ') + (j.is_object() ? "}" : "]");
}

} // namespace

NrbfResult<OrderedJson> NrbfJson::ToJson(const NrbfValue& graph) {
    // A new Encoder for each call starts the ids at 1 and carries over no counts or errors.
    return Encoder().Run(graph);
}

NrbfResult<NrbfValue> NrbfJson::FromJson(const OrderedJson& document) {
    return Decoder().Run(document);
}

// Passes an encoding error on before anything is printed; on success the text ends with a newline.
NrbfResult<std::string> NrbfJson::Dump(const NrbfValue& graph) {
    NrbfResult<OrderedJson> document = ToJson(graph);
    if (!document) {
        return document.Error();
    }
    std::string out;
    Print(document.Value(), 0, 0, out);
    out += '\n';
    return out;
}

// Syntax errors are reported by line, column and byte offset. Errors in the meaning of well-formed
// JSON come from FromJson and name a JSON pointer instead.
NrbfResult<NrbfValue> NrbfJson::Parse(std::string_view text) {
    JsonReadError error;
    std::optional<OrderedJson> document = ParseJsonAs<OrderedJson>(text, error);
    if (!document) {
        std::string message =
            "parse error at line " + std::to_string(error.line) + ", column " + std::to_string(error.column);
        if (!error.field.empty()) {
            message += ", field \"" + error.field + "\"";
        }
        return NrbfError{message + ": " + error.message, error.byte};
    }
    return FromJson(*document);
}

} // namespace varo
