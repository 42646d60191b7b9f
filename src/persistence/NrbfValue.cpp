/*
 * Builds, inspects and names the values of an object graph in memory. A value is a variant whose
 * active alternative gives its kind; objects, lists and arrays sit behind shared pointers, so
 * copies of a value refer to the same instance. When a member is added without a declared type,
 * NaturalType derives one through the NrbfType factories. List class names go both ways: ListOf
 * composes one with NrbfQualifiedName, and NrbfListElementType takes one apart again, so a change
 * to the format of one has to be matched in the other.
 */
#include "persistence/NrbfValue.h"

#include <algorithm>

namespace varo {

namespace {

const char* PrimitiveName(NrbfPrimitive primitive) {
    switch (primitive) {
    case NrbfPrimitive::Boolean:
        return "Boolean";
    case NrbfPrimitive::Double:
        return "Double";
    case NrbfPrimitive::Int32:
        return "Int32";
    case NrbfPrimitive::Int64:
        return "Int64";
    case NrbfPrimitive::Single:
        return "Single";
    }
    // Reached only when the argument holds a number outside the enumerators, since each enumerator
    // returns above.
    return "?";
}

// These spellings are used in both directions: NrbfQualifiedName writes them into list class names
// and NrbfListElementType compares against them.
const char* PrimitiveSystemName(NrbfPrimitive primitive) {
    switch (primitive) {
    case NrbfPrimitive::Boolean:
        return "System.Boolean";
    case NrbfPrimitive::Double:
        return "System.Double";
    case NrbfPrimitive::Int32:
        return "System.Int32";
    case NrbfPrimitive::Int64:
        return "System.Int64";
    case NrbfPrimitive::Single:
        return "System.Single";
    }
    return "?";
}

} // namespace

// The name is built on the first call and lives until the program ends, so the returned reference
// can be kept. Being a function-local static, it also works when called while other globals are
// still being initialised.
const NrbfName& NrbfGameLibraryName() {
    static const NrbfName name = NrbfName::Interned(kNrbfGameLibrary);
    return name;
}

const NrbfName& NrbfBaseLibraryName() {
    static const NrbfName name = NrbfName::Interned(kNrbfBaseLibrary);
    return name;
}

NrbfType NrbfType::Primitive(NrbfPrimitive primitive) {
    NrbfType type;
    type.kind = Kind::Primitive;
    type.primitive = primitive;
    return type;
}

NrbfType NrbfType::String() {
    NrbfType type;
    type.kind = Kind::String;
    return type;
}

NrbfType NrbfType::Object() {
    return NrbfType{};
}

NrbfType NrbfType::Class(NrbfName className, NrbfName library) {
    NrbfType type;
    // The library has to be tested before it is moved from two lines below. An empty one selects
    // SystemClass, so callers never choose between the two class kinds themselves.
    type.kind = library.empty() ? Kind::SystemClass : Kind::Class;
    type.className = std::move(className);
    type.library = std::move(library);
    return type;
}

// Fields that the resulting kind does not use keep their defaults. That matters because
// NrbfValueFits compares this result with a declared type through the defaulted operator==, which
// looks at every field: a stray `primitive` on a string array would make equal types differ.
NrbfType NrbfType::ArrayOf(const NrbfType& element) {
    NrbfType type;
    switch (element.kind) {
    case Kind::Primitive:
        type.kind = Kind::PrimitiveArray;
        type.primitive = element.primitive;
        break;
    case Kind::String:
        type.kind = Kind::StringArray;
        break;
    case Kind::Object:
        type.kind = Kind::ObjectArray;
        break;
    case Kind::SystemClass:
    case Kind::Class:
        // An array of classes remains a class kind, told apart only by its name: element
        // "VaroZoneData" gives "VaroZoneData[]" in the same library. IsArray() is therefore false
        // for it.
        type = Class(element.className + "[]", element.library);
        break;
    default:
        // Arrays of arrays: an object array is the nearest the single-dimension model has.
        type.kind = Kind::ObjectArray;
        break;
    }
    return type;
}

NrbfType NrbfType::ListOf(const NrbfType& element) {
    // The prefix ends in "[[", so the closing "]]" balances it. A list of Int32 gives
    // "System.Collections.Generic.List`1[[System.Int32, mscorlib, ...]]". The library passed here
    // is that of the list class; the element's own library is inside the brackets.
    return Class(std::string(kNrbfListClassPrefix) + NrbfQualifiedName(element) + "]]",
                 NrbfBaseLibraryName());
}

NrbfValue::NrbfValue(std::shared_ptr<NrbfObject> object) {
    // A null pointer leaves the variant at its first alternative, so the value is Null rather than
    // an Object without an instance. Identity, NaturalType and NrbfDescribe rely on this when they
    // dereference the pointer without a test; the list and array constructors keep the same rule.
    if (object) {
        m_data = std::move(object);
    }
}
NrbfValue::NrbfValue(NrbfEnum value) : m_data(std::move(value)) {}
NrbfValue::NrbfValue(std::shared_ptr<NrbfList> list) {
    if (list) {
        m_data = std::move(list);
    }
}
NrbfValue::NrbfValue(NrbfList list) : m_data(std::make_shared<NrbfList>(std::move(list))) {}
NrbfValue::NrbfValue(std::shared_ptr<NrbfArray> array) {
    if (array) {
        m_data = std::move(array);
    }
}
NrbfValue::NrbfValue(NrbfArray array) : m_data(std::make_shared<NrbfArray>(std::move(array))) {}

NrbfValue NrbfValue::Boolean(bool value) {
    NrbfValue v;
    // The assigned type picks the alternative, and GetKind casts the variant's index straight to
    // Kind. The alternatives of m_data and the enumerators of Kind must therefore stay in the same
    // order.
    v.m_data = value;
    return v;
}
NrbfValue NrbfValue::Int32(std::int32_t value) {
    NrbfValue v;
    v.m_data = value;
    return v;
}
NrbfValue NrbfValue::Int64(std::int64_t value) {
    NrbfValue v;
    v.m_data = value;
    return v;
}
NrbfValue NrbfValue::Single(float value) {
    NrbfValue v;
    v.m_data = value;
    return v;
}
NrbfValue NrbfValue::Double(double value) {
    NrbfValue v;
    v.m_data = value;
    return v;
}
NrbfValue NrbfValue::String(std::string text) {
    NrbfValue v;
    v.m_data = std::move(text);
    return v;
}

std::shared_ptr<NrbfObject> NrbfValue::AsObject() const {
    const auto* p = std::get_if<std::shared_ptr<NrbfObject>>(&m_data);
    return p ? *p : nullptr;
}
std::shared_ptr<NrbfList> NrbfValue::AsList() const {
    const auto* p = std::get_if<std::shared_ptr<NrbfList>>(&m_data);
    return p ? *p : nullptr;
}
std::shared_ptr<NrbfArray> NrbfValue::AsArray() const {
    const auto* p = std::get_if<std::shared_ptr<NrbfArray>>(&m_data);
    return p ? *p : nullptr;
}

// Two values give the same address exactly when they share one instance, which is how a repeated
// instance can be recognised. Equal contents in separate instances give different addresses, and
// strings and enumeration values have no identity.
const void* NrbfValue::Identity() const {
    switch (GetKind()) {
    case Kind::Object:
        return std::get<std::shared_ptr<NrbfObject>>(m_data).get();
    case Kind::List:
        return std::get<std::shared_ptr<NrbfList>>(m_data).get();
    case Kind::Array:
        return std::get<std::shared_ptr<NrbfArray>>(m_data).get();
    default:
        return nullptr;
    }
}

std::optional<NrbfType> NrbfValue::NaturalType() const {
    // The five primitive kinds are settled here, so the switch below only has to tell the others
    // apart, and its default is left with null alone.
    if (auto primitive = Primitive()) {
        return NrbfType::Primitive(*primitive);
    }
    switch (GetKind()) {
    case Kind::String:
        return NrbfType::String();
    case Kind::Object: {
        const auto& object = std::get<std::shared_ptr<NrbfObject>>(m_data);
        return NrbfType::Class(object->ClassNameShared(), object->LibraryShared());
    }
    case Kind::Enum: {
        const auto& value = std::get<NrbfEnum>(m_data);
        return NrbfType::Class(value.className, value.library);
    }
    case Kind::List:
        return NrbfType::ListOf(std::get<std::shared_ptr<NrbfList>>(m_data)->ElementType());
    case Kind::Array:
        return NrbfType::ArrayOf(std::get<std::shared_ptr<NrbfArray>>(m_data)->elementType);
    default:
        return std::nullopt;
    }
}

std::string NrbfDescribe(const NrbfType& type) {
    switch (type.kind) {
    case NrbfType::Kind::Primitive:
        return PrimitiveName(type.primitive);
    case NrbfType::Kind::String:
        return "string";
    case NrbfType::Kind::Object:
        return "object";
    case NrbfType::Kind::SystemClass:
    case NrbfType::Kind::Class:
        return "class " + type.className;
    case NrbfType::Kind::ObjectArray:
        return "object array";
    case NrbfType::Kind::StringArray:
        return "string array";
    case NrbfType::Kind::PrimitiveArray:
        return std::string(PrimitiveName(type.primitive)) + " array";
    }
    return "?";
}

std::string NrbfDescribe(const NrbfValue& value) {
    if (value.IsNull()) {
        return "null";
    }
    if (auto primitive = value.Primitive()) {
        return PrimitiveName(*primitive);
    }
    if (value.GetKind() == NrbfValue::Kind::String) {
        return "string";
    }
    if (value.GetKind() == NrbfValue::Kind::Array) {
        return "array of " + NrbfDescribe(value.AsArray()->elementType);
    }
    // Only objects, enumeration values and lists get this far. Each has a natural type that is a
    // class, so the optional is filled and className is set; a list shows its full generic class
    // name.
    const std::string name = value.NaturalType()->className;
    return (value.GetKind() == NrbfValue::Kind::Enum ? "enumeration " : "instance of ") + name;
}

NrbfObject::NrbfObject(NrbfName className, NrbfName library)
    : m_className(std::move(className)), m_library(std::move(library)) {}

std::shared_ptr<NrbfObject> NrbfObject::Make(NrbfName className, NrbfName library) {
    return std::make_shared<NrbfObject>(std::move(className), std::move(library));
}

NrbfObject& NrbfObject::Add(std::string name, NrbfValue value) {
    // The type is derived in a statement of its own, before the value is moved into the other
    // overload. Null has no natural type and is declared as Object.
    NrbfType type = value.NaturalType().value_or(NrbfType::Object());
    return Add(std::move(name), std::move(type), std::move(value));
}

NrbfObject& NrbfObject::Add(std::string name, NrbfType type, NrbfValue value) {
    m_members.push_back({std::move(name), std::move(type), std::move(value)});
    return *this;
}

NrbfObject& NrbfObject::AddBoolean(std::string name, bool value) {
    return Add(std::move(name), NrbfValue::Boolean(value));
}
NrbfObject& NrbfObject::AddInt32(std::string name, std::int32_t value) {
    return Add(std::move(name), NrbfValue::Int32(value));
}
NrbfObject& NrbfObject::AddSingle(std::string name, float value) {
    return Add(std::move(name), NrbfValue::Single(value));
}
NrbfObject& NrbfObject::AddString(std::string name, std::optional<std::string> text) {
    // String is declared explicitly because the absent text becomes a null value, from which the
    // one-type overload would derive Object.
    return Add(std::move(name), NrbfType::String(), text ? NrbfValue::String(std::move(*text)) : NrbfValue());
}
NrbfObject& NrbfObject::AddEnum(std::string name, NrbfName enumClass, std::int32_t value, NrbfName library) {
    return Add(std::move(name), NrbfEnum{std::move(enumClass), value, std::move(library)});
}

// A linear search in declaration order, so the first of several members with the same name wins.
// The pointer refers into the member vector: adding a member may reallocate it and leave the
// pointer dangling. The pointer from GetString has the same lifetime.
const NrbfValue* NrbfObject::Find(std::string_view name) const {
    for (const NrbfMember& member : m_members) {
        if (member.name == name) {
            return &member.value;
        }
    }
    return nullptr;
}

std::optional<bool> NrbfObject::GetBoolean(std::string_view name) const {
    const NrbfValue* value = Find(name);
    const bool* p = value ? value->AsBoolean() : nullptr;
    return p ? std::optional<bool>(*p) : std::nullopt;
}
std::optional<std::int32_t> NrbfObject::GetInt32(std::string_view name) const {
    const NrbfValue* value = Find(name);
    const std::int32_t* p = value ? value->AsInt32() : nullptr;
    return p ? std::optional<std::int32_t>(*p) : std::nullopt;
}
std::optional<float> NrbfObject::GetSingle(std::string_view name) const {
    const NrbfValue* value = Find(name);
    const float* p = value ? value->AsSingle() : nullptr;
    return p ? std::optional<float>(*p) : std::nullopt;
}
const std::string* NrbfObject::GetString(std::string_view name) const {
    const NrbfValue* value = Find(name);
    return value ? value->AsString() : nullptr;
}
std::optional<std::int32_t> NrbfObject::GetEnum(std::string_view name) const {
    const NrbfValue* value = Find(name);
    if (const NrbfEnum* e = value ? value->AsEnum() : nullptr) {
        return e->value;
    }
    // A member that is missing or of another kind also ends up here, and GetInt32 then gives
    // nullopt for it.
    return GetInt32(name);
}
std::shared_ptr<NrbfObject> NrbfObject::GetObject(std::string_view name) const {
    const NrbfValue* value = Find(name);
    return value ? value->AsObject() : nullptr;
}
std::shared_ptr<NrbfList> NrbfObject::GetList(std::string_view name) const {
    const NrbfValue* value = Find(name);
    return value ? value->AsList() : nullptr;
}

NrbfList::NrbfList(NrbfType elementType) : m_elementType(std::move(elementType)) {}

NrbfList NrbfList::OfStrings(std::vector<std::string> items) {
    NrbfList list(NrbfType::String());
    list.m_items.reserve(items.size());
    for (std::string& item : items) {
        list.m_items.push_back(NrbfValue::String(std::move(item)));
    }
    return list;
}

NrbfList NrbfList::OfObjects(NrbfName elementClass, NrbfName library) {
    return NrbfList(NrbfType::Class(std::move(elementClass), std::move(library)));
}

// The item is not compared with the element type here; NrbfValueFits is the test for that.
NrbfList& NrbfList::Add(NrbfValue item) {
    m_items.push_back(std::move(item));
    return *this;
}

std::int64_t NrbfList::Capacity() const {
    if (m_capacity) {
        return *m_capacity;
    }
    // A list starts empty, takes 4 slots on its first item and doubles whenever it is full.
    std::int64_t capacity = 0;
    // Counting in 64 bits keeps the doubling from overflowing: five items give 0, 4, 8, while 2^30
    // + 1 items give 2^31, which no longer fits an Int32. A capacity that was set is returned
    // above without regard to the item count.
    const auto count = static_cast<std::int64_t>(m_items.size());
    while (capacity < count) {
        capacity = capacity == 0 ? 4 : capacity * 2;
    }
    return capacity;
}

std::int32_t NrbfList::Version() const {
    // The clamp is done in size_t before the cast, so a count above INT32_MAX becomes INT32_MAX
    // instead of a negative number.
    return m_version.value_or(static_cast<std::int32_t>(std::min<std::size_t>(m_items.size(), INT32_MAX)));
}

std::string NrbfList::ClassName() const {
    return NrbfType::ListOf(m_elementType).className;
}

std::string NrbfQualifiedName(const NrbfType& type) {
    const std::string base(kNrbfBaseLibrary);
    switch (type.kind) {
    case NrbfType::Kind::Primitive:
        return std::string(PrimitiveSystemName(type.primitive)) + ", " + base;
    case NrbfType::Kind::String:
        return "System.String, " + base;
    case NrbfType::Kind::Object:
        return "System.Object, " + base;
    case NrbfType::Kind::SystemClass:
        return type.className + ", " + base;
    case NrbfType::Kind::Class:
        // A class of this kind names its own library, while the other kinds all belong to the base
        // library. For a list of lists, className is itself a complete list name, so the brackets
        // nest.
        return type.className + ", " + type.library;
    case NrbfType::Kind::ObjectArray:
        return "System.Object[], " + base;
    case NrbfType::Kind::StringArray:
        return "System.String[], " + base;
    case NrbfType::Kind::PrimitiveArray:
        return std::string(PrimitiveSystemName(type.primitive)) + "[], " + base;
    }
    return base;
}

std::optional<NrbfType> NrbfListElementType(std::string_view listClassName) {
    // The prefix ends in "[[" and the suffix is "]]", so the two cannot overlap in a matching
    // name, and the length computed below cannot wrap under zero.
    if (!listClassName.starts_with(kNrbfListClassPrefix) || !listClassName.ends_with("]]")) {
        return std::nullopt;
    }
    std::string_view argument = listClassName.substr(kNrbfListClassPrefix.size(),
                                                     listClassName.size() - kNrbfListClassPrefix.size() - 2);
    // The element's name ends at the first comma outside brackets; its library follows.
    int depth = 0;
    std::size_t comma = std::string_view::npos;
    // Commas inside brackets belong to a nested type argument. In "System.Int32, mscorlib, ..."
    // the search stops at index 12; for a nested list it passes over everything in "[[...]]" and
    // stops at the comma after it. The loop ends at the first match, since later commas are part
    // of the library name.
    for (std::size_t i = 0; i < argument.size() && comma == std::string_view::npos; ++i) {
        if (argument[i] == '[') {
            ++depth;
        } else if (argument[i] == ']') {
            --depth;
        } else if (argument[i] == ',' && depth == 0) {
            comma = i;
        }
    }
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string name(argument.substr(0, comma));
    std::string_view library = argument.substr(comma + 1);
    while (library.starts_with(' ')) {
        library.remove_prefix(1);
    }
    // For strings, objects and the five primitives the name alone decides, and the library text is
    // dropped.
    if (name == "System.String") {
        return NrbfType::String();
    }
    if (name == "System.Object") {
        return NrbfType::Object();
    }
    for (NrbfPrimitive primitive : {NrbfPrimitive::Boolean, NrbfPrimitive::Double, NrbfPrimitive::Int32,
                                    NrbfPrimitive::Int64, NrbfPrimitive::Single}) {
        if (name == PrimitiveSystemName(primitive)) {
            return NrbfType::Primitive(primitive);
        }
    }
    // Every other name becomes a class type that keeps the library text as it was written, less
    // its leading spaces. If nothing follows the comma, the empty library makes it a SystemClass.
    return NrbfType::Class(name, std::string(library));
}

} // namespace varo
