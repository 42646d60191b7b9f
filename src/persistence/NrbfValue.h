#pragma once

#include "persistence/NrbfName.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace varo {

// Display names of the two libraries an object file names: the game's own classes, and the base
// library that the generic list class belongs to.
inline constexpr std::string_view kNrbfGameLibrary =
    "Varo, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
inline constexpr std::string_view kNrbfBaseLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
// The same, as names that every value naming them shares.
const NrbfName& NrbfGameLibraryName();
const NrbfName& NrbfBaseLibraryName();

// The primitive types the codec reads and writes, with their codes on the wire.
enum class NrbfPrimitive : std::uint8_t { Boolean = 1, Double = 6, Int32 = 8, Int64 = 9, Single = 11 };

// Bytes of one value on the wire.
constexpr std::size_t PrimitiveSize(NrbfPrimitive primitive) {
    switch (primitive) {
    case NrbfPrimitive::Boolean:
        return 1;
    case NrbfPrimitive::Int32:
    case NrbfPrimitive::Single:
        return 4;
    case NrbfPrimitive::Int64:
    case NrbfPrimitive::Double:
        return 8;
    }
    return 0;
}

// The declared type of a member, or of the elements of an array. The kinds and their numbers are
// the wire's binary types; class names of array types end in "[]".
struct NrbfType {
    enum class Kind : std::uint8_t {
        Primitive = 0,
        String = 1,
        Object = 2,
        SystemClass = 3,
        Class = 4,
        ObjectArray = 5,
        StringArray = 6,
        PrimitiveArray = 7,
    };

    Kind kind = Kind::Object;
    NrbfPrimitive primitive = NrbfPrimitive::Int32; // Primitive and PrimitiveArray only
    NrbfName className;                             // SystemClass and Class only
    NrbfName library;                               // Class only

    static NrbfType Primitive(NrbfPrimitive primitive);
    static NrbfType String();
    static NrbfType Object();
    // A class of the given library; an empty library means a class of the base library that the
    // stream does not name (a system class).
    static NrbfType Class(NrbfName className, NrbfName library = NrbfGameLibraryName());
    // The type of a member that holds a single-dimension array of `element`.
    static NrbfType ArrayOf(const NrbfType& element);
    // The type of a member that holds a generic list of `element` (for a null list member).
    static NrbfType ListOf(const NrbfType& element);

    bool IsArray() const { return kind >= Kind::ObjectArray; }
    bool IsClass() const { return kind == Kind::Class || kind == Kind::SystemClass; }
    bool operator==(const NrbfType&) const = default;
};

class NrbfObject;
class NrbfList;
struct NrbfArray;
class NrbfValueBuilder;

// A value of an enumeration: written as a nested value object of its class with the single member
// `value__`.
struct NrbfEnum {
    NrbfName className;
    std::int32_t value = 0;
    NrbfName library = NrbfGameLibraryName();
};

// One value of a graph: null, a primitive, a string, a class instance, an enumeration value, a
// generic list or an array. Instances, lists and arrays are shared: a graph that holds one twice
// writes it once and refers to it.
class NrbfValue {
public:
    enum class Kind { Null, Boolean, Int32, Int64, Single, Double, String, Object, Enum, List, Array };

    NrbfValue() = default;
    NrbfValue(std::shared_ptr<NrbfObject> object);
    NrbfValue(NrbfEnum value);
    NrbfValue(std::shared_ptr<NrbfList> list);
    NrbfValue(NrbfList list);
    NrbfValue(std::shared_ptr<NrbfArray> array);
    NrbfValue(NrbfArray array);

    static NrbfValue Boolean(bool value);
    static NrbfValue Int32(std::int32_t value);
    static NrbfValue Int64(std::int64_t value);
    static NrbfValue Single(float value);
    static NrbfValue Double(double value);
    static NrbfValue String(std::string text);

    Kind GetKind() const { return static_cast<Kind>(m_data.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    std::optional<NrbfPrimitive> Primitive() const;

    // Each gives the value when it is of that kind, else null.
    const bool* AsBoolean() const { return std::get_if<bool>(&m_data); }
    const std::int32_t* AsInt32() const { return std::get_if<std::int32_t>(&m_data); }
    const std::int64_t* AsInt64() const { return std::get_if<std::int64_t>(&m_data); }
    const float* AsSingle() const { return std::get_if<float>(&m_data); }
    const double* AsDouble() const { return std::get_if<double>(&m_data); }
    const std::string* AsString() const { return std::get_if<std::string>(&m_data); }
    const NrbfEnum* AsEnum() const { return std::get_if<NrbfEnum>(&m_data); }
    std::shared_ptr<NrbfObject> AsObject() const;
    std::shared_ptr<NrbfList> AsList() const;
    std::shared_ptr<NrbfArray> AsArray() const;

    // The type a member holding this value declares when none is given; none for null.
    std::optional<NrbfType> NaturalType() const;
    // Identity of a shared instance, list or array (null for every other kind).
    const void* Identity() const;

private:
    // The reader builds values in place through it, without a temporary value each.
    friend class NrbfValueBuilder;

    std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, double, std::string,
                 std::shared_ptr<NrbfObject>, NrbfEnum, std::shared_ptr<NrbfList>, std::shared_ptr<NrbfArray>>
        m_data;
};

// Whether `value` may stand where `declared` is the declared type (null fits every type but a
// primitive; class names are not compared). Defined below, inline: every member written or read
// is checked.
bool NrbfValueFits(const NrbfType& declared, const NrbfValue& value);
// Short descriptions for error messages: "Int32", "class VaroZoneData", "string", ...
std::string NrbfDescribe(const NrbfType& type);
std::string NrbfDescribe(const NrbfValue& value);

struct NrbfMember {
    // Written out rather than defaulted: a defaulted one would zero the whole member before its
    // fields initialise themselves, which shows when a reader builds thousands.
    NrbfMember() {}
    NrbfMember(std::string memberName, NrbfType memberType, NrbfValue memberValue)
        : name(std::move(memberName)), type(std::move(memberType)), value(std::move(memberValue)) {}
    // Holding null until its value is set.
    NrbfMember(const std::string& memberName, const NrbfType& memberType)
        : name(memberName), type(memberType) {}

    std::string name;
    NrbfType type;
    NrbfValue value;
};

// An instance of a class: its full class name ("VaroSave+SlotData"), its library, and its members
// in declaration order, which is their order in the stream.
class NrbfObject {
public:
    explicit NrbfObject(NrbfName className, NrbfName library = NrbfGameLibraryName());
    static std::shared_ptr<NrbfObject> Make(NrbfName className, NrbfName library = NrbfGameLibraryName());

    const std::string& ClassName() const { return m_className.str(); }
    const std::string& Library() const { return m_library.str(); }
    const NrbfName& ClassNameShared() const { return m_className; }
    const NrbfName& LibraryShared() const { return m_library; }
    const std::vector<NrbfMember>& Members() const { return m_members; }
    std::vector<NrbfMember>& Members() { return m_members; }

    // Appending members, in declaration order. The declared type is the value's natural type
    // unless given; a null value needs it given (null without a type is declared as Object).
    NrbfObject& Add(std::string name, NrbfValue value);
    NrbfObject& Add(std::string name, NrbfType type, NrbfValue value);
    NrbfObject& AddBoolean(std::string name, bool value);
    NrbfObject& AddInt32(std::string name, std::int32_t value);
    NrbfObject& AddSingle(std::string name, float value);
    NrbfObject& AddString(std::string name, std::optional<std::string> text); // nullopt: null
    NrbfObject& AddEnum(std::string name, NrbfName enumClass, std::int32_t value,
                        NrbfName library = NrbfGameLibraryName());

    // Reading members by name. Each gives nothing when the member is missing or of another kind.
    const NrbfValue* Find(std::string_view name) const;
    std::optional<bool> GetBoolean(std::string_view name) const;
    std::optional<std::int32_t> GetInt32(std::string_view name) const;
    std::optional<float> GetSingle(std::string_view name) const;
    const std::string* GetString(std::string_view name) const;        // also null for a null string
    std::optional<std::int32_t> GetEnum(std::string_view name) const; // an enumeration or an Int32
    std::shared_ptr<NrbfObject> GetObject(std::string_view name) const;
    std::shared_ptr<NrbfList> GetList(std::string_view name) const;

private:
    NrbfName m_className;
    NrbfName m_library;
    std::vector<NrbfMember> m_members;
};

// A generic list of one element type: written as the base library's generic list class with the
// members `_items` (an array whose length is the capacity, entries past the count null or zero),
// `_size` and `_version`.
class NrbfList {
public:
    explicit NrbfList(NrbfType elementType);
    static NrbfList OfStrings(std::vector<std::string> items = {});
    static NrbfList OfObjects(NrbfName elementClass, NrbfName library = NrbfGameLibraryName());

    const NrbfType& ElementType() const { return m_elementType; }
    const std::vector<NrbfValue>& Items() const { return m_items; }
    std::vector<NrbfValue>& Items() { return m_items; }
    NrbfList& Add(NrbfValue item);

    // Unless set, the capacity a list grown one item at a time would have (0, 4, 8, 16, ...) and
    // the version it would have (one change per item).
    std::int64_t Capacity() const;
    void SetCapacity(std::int32_t capacity) { m_capacity = capacity; }
    std::int32_t Version() const;
    void SetVersion(std::int32_t version) { m_version = version; }

    // "System.Collections.Generic.List`1[[Element, Library]]".
    std::string ClassName() const;

private:
    NrbfType m_elementType;
    std::vector<NrbfValue> m_items;
    std::optional<std::int32_t> m_capacity;
    std::optional<std::int32_t> m_version;
};

// A single-dimension array. Primitive elements are written as a packed primitive array, strings as
// a string array, Object elements as an object array, class elements as a general array record.
struct NrbfArray {
    NrbfType elementType;
    std::vector<NrbfValue> items;
};

inline std::optional<NrbfPrimitive> NrbfValue::Primitive() const {
    switch (GetKind()) {
    case Kind::Boolean:
        return NrbfPrimitive::Boolean;
    case Kind::Int32:
        return NrbfPrimitive::Int32;
    case Kind::Int64:
        return NrbfPrimitive::Int64;
    case Kind::Single:
        return NrbfPrimitive::Single;
    case Kind::Double:
        return NrbfPrimitive::Double;
    default:
        return std::nullopt;
    }
}

inline bool NrbfValueFits(const NrbfType& declared, const NrbfValue& value) {
    using K = NrbfType::Kind;
    using V = NrbfValue::Kind;
    if (declared.kind == K::Primitive) {
        return value.Primitive() == declared.primitive;
    }
    if (value.IsNull() || declared.kind == K::Object) {
        return true;
    }
    const V kind = value.GetKind();
    switch (declared.kind) {
    case K::String:
        return kind == V::String;
    case K::SystemClass:
    case K::Class:
        return kind == V::Object || kind == V::Enum || kind == V::List || kind == V::Array;
    case K::ObjectArray:
    case K::StringArray:
    case K::PrimitiveArray:
        return kind == V::Array && NrbfType::ArrayOf(value.AsArray()->elementType) == declared;
    default:
        return false;
    }
}

// The assembly-qualified name of a type as the generic list's type argument names it.
std::string NrbfQualifiedName(const NrbfType& type);
// The element type named by a generic list class name, if it is one.
std::optional<NrbfType> NrbfListElementType(std::string_view listClassName);

inline constexpr std::string_view kNrbfListClassPrefix = "System.Collections.Generic.List`1[[";

} // namespace varo
