#include "persistence/NrbfWriter.h"

#include "persistence/NrbfFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <deque>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varo {

namespace {

using nrbf::RecordType;

constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();

// Member names and types of a class record as first written, for later instances to refer to.
struct Metadata {
    // Held as names, so that a name sharing their text compares by its address.
    NrbfName className;
    NrbfName library;
    std::int32_t id;
    std::vector<std::string> names;
    std::vector<NrbfType> types;
    const Metadata* sameName = nullptr; // a class of that name in another library
};

// Ids by key (an object's identity, a string's text) in one open-addressed array: a graph names
// thousands, and a node of its own for each showed in the writer's time. Each thread keeps the
// array from one write to the next: taken and freed by every write, it is a block the heap may
// hand back to the system and then fault in again page by page.
template <typename Key, typename Hash>
class IdTable {
public:
    // Arrays larger than this are let go rather than kept.
    static constexpr std::size_t kMaxKeptEntries = std::size_t{1} << 15;

    IdTable() : m_entries(std::move(Kept())) { std::fill(m_entries.begin(), m_entries.end(), Entry{}); }
    IdTable(const IdTable&) = delete;
    IdTable& operator=(const IdTable&) = delete;
    ~IdTable() {
        if (m_entries.size() <= kMaxKeptEntries) {
            Kept() = std::move(m_entries);
        }
    }

    // The id slot of `key`, and whether it was added (holding 0: the caller stores the id there).
    // Ids count from 1, so 0 marks a free entry.
    std::pair<std::int32_t*, bool> TryAdd(Key key) {
        // At most three quarters full.
        if (4 * (m_size + 1) > 3 * m_entries.size()) {
            Grow();
        }
        const auto hash = static_cast<std::uint32_t>(Hash{}(key));
        const std::size_t mask = m_entries.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Entry& entry = m_entries[i];
            if (entry.id == 0) {
                entry = Entry{key, hash, 0};
                ++m_size;
                return {&entry.id, true};
            }
            if (entry.hash == hash && entry.key == key) {
                return {&entry.id, false};
            }
        }
    }

private:
    struct Entry {
        Key key{};
        std::uint32_t hash = 0;
        std::int32_t id = 0;
    };

    void Grow() {
        std::vector<Entry> old = std::move(m_entries);
        m_entries.assign(old.empty() ? 64 : 2 * old.size(), Entry{});
        const std::size_t mask = m_entries.size() - 1;
        for (const Entry& entry : old) {
            if (entry.id != 0) {
                std::size_t i = entry.hash & mask;
                while (m_entries[i].id != 0) {
                    i = (i + 1) & mask;
                }
                m_entries[i] = entry;
            }
        }
    }

    static std::vector<Entry>& Kept() {
        thread_local std::vector<Entry> kept;
        return kept;
    }

    std::vector<Entry> m_entries;
    std::size_t m_size = 0;
};

struct IdentityHash {
    std::size_t operator()(const void* p) const {
        // Objects are aligned: the low bits say nothing, and the probe uses the low bits.
        const auto bits = reinterpret_cast<std::uintptr_t>(p);
        return static_cast<std::size_t>((bits >> 4) * 0x9E3779B97F4A7C15ull >> 16);
    }
};

// An object whose reference has been written and whose record comes later. The value lives in
// the graph being written, which outlasts the encoder.
struct Pending {
    std::int32_t id;
    const NrbfValue* value = nullptr;
    const NrbfList* listItems = nullptr; // set: the `_items` array of this list
};

class Encoder {
public:
    NrbfResult<std::vector<std::uint8_t>> Run(const NrbfValue& root);

private:
    bool Fail(std::string message) {
        if (!m_error) {
            m_error = NrbfError{std::move(message), m_out.size()};
        }
        return false;
    }

    void PutU8(std::uint8_t value) { m_out.push_back(value); }
    void PutRecord(RecordType type) { PutU8(static_cast<std::uint8_t>(type)); }
    // Little-endian words, appended whole rather than byte by byte.
    void PutU32(std::uint32_t value) {
        const std::uint8_t bytes[] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                      static_cast<std::uint8_t>(value >> 16),
                                      static_cast<std::uint8_t>(value >> 24)};
        m_out.insert(m_out.end(), std::begin(bytes), std::end(bytes));
    }
    void PutU64(std::uint64_t value) {
        PutU32(static_cast<std::uint32_t>(value));
        PutU32(static_cast<std::uint32_t>(value >> 32));
    }
    void PutI32(std::int32_t value) { PutU32(static_cast<std::uint32_t>(value)); }
    bool PutString(std::string_view text);
    void PutPrimitive(const NrbfValue& value);
    void PutReference(std::int32_t id) {
        PutRecord(RecordType::MemberReference);
        PutI32(id);
    }

    std::int32_t NewId() { return m_nextId++; }
    std::int32_t LibraryId(const NrbfName& library);
    std::int32_t ReferenceId(const NrbfValue& value);
    const Metadata* FindMetadata(const NrbfName& className, const NrbfName& library);
    void FlushNulls();

    bool WritePending(const Pending& pending);
    bool WriteClassHeader(std::int32_t id, const NrbfName& className, const NrbfName& library,
                          std::span<const std::string_view> names, std::span<const NrbfType* const> types);
    bool WriteObject(std::int32_t id, const NrbfObject& object);
    bool WriteList(std::int32_t id, const NrbfList& list);
    bool WriteEnum(std::int32_t id, const NrbfEnum& value);
    bool WriteArray(std::int32_t id, const NrbfType& elementType, std::span<const NrbfValue> items,
                    std::size_t padding);
    bool WriteSlot(const NrbfType& declared, const NrbfValue& value, bool inArray);
    bool WriteStringObject(const std::string& text);

    std::vector<std::uint8_t> m_out;
    std::optional<NrbfError> m_error;
    std::int32_t m_nextId = nrbf::kRootId;
    IdTable<const void*, IdentityHash> m_objectIds;
    // Keys are views into the graph's own strings.
    IdTable<std::string_view, std::hash<std::string_view>> m_stringIds;
    // A graph names one or two libraries: a list beats hashing their long names.
    std::vector<std::pair<NrbfName, std::int32_t>> m_libraryIds;
    std::deque<Metadata> m_classes;                                   // a deque: the index points into it
    std::unordered_map<std::string_view, const Metadata*> m_metadata; // by class name
    std::deque<Pending> m_pending;
    std::size_t m_nullRun = 0;
    std::array<const Metadata*, 4> m_recentClasses{};
    std::size_t m_nextRecent = 0;
    // Member names and types of the instance being written, kept to spare an allocation each.
    std::vector<std::string_view> m_memberNames;
    std::vector<const NrbfType*> m_memberTypes;
};

const NrbfType kInt32Type = NrbfType::Primitive(NrbfPrimitive::Int32);

bool Encoder::PutString(std::string_view text) {
    if (static_cast<std::uint64_t>(text.size()) > static_cast<std::uint64_t>(kMaxCount)) {
        return Fail("string of " + std::to_string(text.size()) + " bytes is too long");
    }
    // Length in bytes, seven bits at a time, low bits first; the high bit says another byte follows.
    auto length = static_cast<std::uint32_t>(text.size());
    while (length >= 0x80) {
        PutU8(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    PutU8(static_cast<std::uint8_t>(length));
    m_out.insert(m_out.end(), text.begin(), text.end());
    return true;
}

void Encoder::PutPrimitive(const NrbfValue& value) {
    switch (value.GetKind()) {
    case NrbfValue::Kind::Boolean:
        PutU8(*value.AsBoolean() ? 1 : 0);
        break;
    case NrbfValue::Kind::Int32:
        PutI32(*value.AsInt32());
        break;
    case NrbfValue::Kind::Int64:
        PutU64(static_cast<std::uint64_t>(*value.AsInt64()));
        break;
    case NrbfValue::Kind::Single:
        PutU32(std::bit_cast<std::uint32_t>(*value.AsSingle()));
        break;
    case NrbfValue::Kind::Double:
        PutU64(std::bit_cast<std::uint64_t>(*value.AsDouble()));
        break;
    default:
        break;
    }
}

std::int32_t Encoder::LibraryId(const NrbfName& library) {
    for (const auto& [name, id] : m_libraryIds) {
        if (name == library) {
            return id;
        }
    }
    const std::int32_t id = NewId();
    m_libraryIds.emplace_back(library, id);
    PutRecord(RecordType::BinaryLibrary);
    PutI32(id);
    PutString(library);
    return id;
}

std::int32_t Encoder::ReferenceId(const NrbfValue& value) {
    auto [id, added] = m_objectIds.TryAdd(value.Identity());
    if (added) {
        *id = NewId();
        m_pending.push_back({*id, &value});
    }
    return *id;
}

const Metadata* Encoder::FindMetadata(const NrbfName& className, const NrbfName& library) {
    // A graph alternates between a few classes (an entry, the enumeration in it): the classes of
    // the last look-ups are compared first, which costs no hashing and, for names that share
    // their text (interned ones, as a read makes), not even a comparison of the texts.
    for (const Metadata* recent : m_recentClasses) {
        if (recent && recent->className == className && recent->library == library) {
            return recent;
        }
    }
    auto it = m_metadata.find(std::string_view(className));
    const Metadata* metadata = it == m_metadata.end() ? nullptr : it->second;
    while (metadata && metadata->library != library) {
        metadata = metadata->sameName;
    }
    if (metadata) {
        m_recentClasses[m_nextRecent] = metadata;
        m_nextRecent = (m_nextRecent + 1) % m_recentClasses.size();
    }
    return metadata;
}

void Encoder::FlushNulls() {
    if (m_nullRun == 1) {
        PutRecord(RecordType::ObjectNull);
    } else if (m_nullRun > 1 && m_nullRun < 256) {
        PutRecord(RecordType::ObjectNullMultiple256);
        PutU8(static_cast<std::uint8_t>(m_nullRun));
    } else if (m_nullRun >= 256) {
        PutRecord(RecordType::ObjectNullMultiple);
        PutI32(static_cast<std::int32_t>(m_nullRun));
    }
    m_nullRun = 0;
}

NrbfResult<std::vector<std::uint8_t>> Encoder::Run(const NrbfValue& root) {
    m_out.reserve(4096);
    PutRecord(RecordType::SerializedStreamHeader);
    PutI32(nrbf::kRootId);
    PutI32(nrbf::kNoHeaderId);
    PutI32(nrbf::kMajorVersion);
    PutI32(nrbf::kMinorVersion);

    switch (root.GetKind()) {
    case NrbfValue::Kind::String:
        WriteStringObject(*root.AsString());
        break;
    case NrbfValue::Kind::Enum:
        WriteEnum(NewId(), *root.AsEnum());
        break;
    case NrbfValue::Kind::Object:
    case NrbfValue::Kind::List:
    case NrbfValue::Kind::Array:
        ReferenceId(root);
        break;
    default:
        Fail("the root of a graph must be an instance, a list, an array, an enumeration value or a string, "
             "not " +
             NrbfDescribe(root));
        break;
    }
    while (!m_error && !m_pending.empty()) {
        const Pending pending = m_pending.front();
        m_pending.pop_front();
        WritePending(pending);
    }
    if (m_error) {
        return *m_error;
    }
    PutRecord(RecordType::MessageEnd);
    return std::move(m_out);
}

bool Encoder::WritePending(const Pending& pending) {
    if (pending.listItems) {
        const NrbfList& list = *pending.listItems;
        return WriteArray(pending.id, list.ElementType(), list.Items(),
                          static_cast<std::size_t>(list.Capacity()) - list.Items().size());
    }
    const NrbfValue& value = *pending.value;
    switch (value.GetKind()) {
    case NrbfValue::Kind::Object:
        return WriteObject(pending.id, *value.AsObject());
    case NrbfValue::Kind::List:
        return WriteList(pending.id, *value.AsList());
    case NrbfValue::Kind::Array: {
        const NrbfArray& array = *value.AsArray();
        return WriteArray(pending.id, array.elementType, array.items, 0);
    }
    case NrbfValue::Kind::Enum:
        return WriteEnum(pending.id, *value.AsEnum());
    default:
        return Fail("cannot write " + NrbfDescribe(value) + " as an object");
    }
}

bool Encoder::WriteClassHeader(std::int32_t id, const NrbfName& className, const NrbfName& library,
                               std::span<const std::string_view> names,
                               std::span<const NrbfType* const> types) {
    // Every library the record names is written before it.
    const std::int32_t libraryId = library.empty() ? 0 : LibraryId(library);
    for (const NrbfType* type : types) {
        if (type->kind == NrbfType::Kind::Class) {
            LibraryId(type->library);
        }
    }

    const Metadata* known = FindMetadata(className, library);
    if (known && std::equal(names.begin(), names.end(), known->names.begin(), known->names.end()) &&
        std::equal(types.begin(), types.end(), known->types.begin(), known->types.end(),
                   [](const NrbfType* a, const NrbfType& b) { return *a == b; })) {
        PutRecord(RecordType::ClassWithId);
        PutI32(id);
        PutI32(known->id);
        return true;
    }

    PutRecord(library.empty() ? RecordType::SystemClassWithMembersAndTypes
                              : RecordType::ClassWithMembersAndTypes);
    PutI32(id);
    PutString(className.str());
    PutI32(static_cast<std::int32_t>(names.size()));
    for (std::string_view name : names) {
        PutString(name);
    }
    for (const NrbfType* type : types) {
        PutU8(static_cast<std::uint8_t>(type->kind));
    }
    for (const NrbfType* type : types) {
        switch (type->kind) {
        case NrbfType::Kind::Primitive:
        case NrbfType::Kind::PrimitiveArray:
            PutU8(static_cast<std::uint8_t>(type->primitive));
            break;
        case NrbfType::Kind::SystemClass:
            PutString(type->className.str());
            break;
        case NrbfType::Kind::Class:
            PutString(type->className.str());
            PutI32(LibraryId(type->library));
            break;
        default:
            break;
        }
    }
    if (!library.empty()) {
        PutI32(libraryId);
    }
    if (!known) {
        Metadata& metadata = m_classes.emplace_back();
        metadata.className = className;
        metadata.library = library;
        metadata.id = id;
        metadata.names.assign(names.begin(), names.end());
        for (const NrbfType* type : types) {
            metadata.types.push_back(*type);
        }
        auto [it, added] = m_metadata.try_emplace(std::string_view(metadata.className.str()), &metadata);
        if (!added) {
            metadata.sameName = it->second;
            it->second = &metadata;
        }
    }
    return !m_error;
}

bool Encoder::WriteObject(std::int32_t id, const NrbfObject& object) {
    m_memberNames.clear();
    m_memberTypes.clear();
    for (const NrbfMember& member : object.Members()) {
        if (!NrbfValueFits(member.type, member.value)) {
            return Fail("member '" + member.name + "' of " + object.ClassName() + " is declared " +
                        NrbfDescribe(member.type) + " but holds " + NrbfDescribe(member.value));
        }
        m_memberNames.push_back(member.name);
        m_memberTypes.push_back(&member.type);
    }
    // The header is done with the scratch lists before any member is written.
    if (!WriteClassHeader(id, object.ClassNameShared(), object.LibraryShared(), m_memberNames,
                          m_memberTypes)) {
        return false;
    }
    for (const NrbfMember& member : object.Members()) {
        if (!WriteSlot(member.type, member.value, false)) {
            return false;
        }
    }
    return true;
}

bool Encoder::WriteList(std::int32_t id, const NrbfList& list) {
    const auto count = static_cast<std::int64_t>(list.Items().size());
    const std::int64_t capacity = list.Capacity();
    if (capacity < count || capacity > kMaxCount) {
        return Fail("list of " + std::to_string(count) + " items cannot have a capacity of " +
                    std::to_string(capacity));
    }
    const NrbfType itemsType = NrbfType::ArrayOf(list.ElementType());
    const std::string_view names[] = {nrbf::kListItemsMember, nrbf::kListSizeMember,
                                      nrbf::kListVersionMember};
    const NrbfType* const types[] = {&itemsType, &kInt32Type, &kInt32Type};
    if (!WriteClassHeader(id, NrbfName(list.ClassName()), NrbfBaseLibraryName(), names, types)) {
        return false;
    }
    const std::int32_t itemsId = NewId();
    m_pending.push_back({itemsId, nullptr, &list});
    PutReference(itemsId);
    PutI32(static_cast<std::int32_t>(count));
    PutI32(list.Version());
    return true;
}

bool Encoder::WriteEnum(std::int32_t id, const NrbfEnum& value) {
    const std::string_view names[] = {nrbf::kEnumValueMember};
    const NrbfType* const types[] = {&kInt32Type};
    if (!WriteClassHeader(id, value.className, value.library, names, types)) {
        return false;
    }
    PutI32(value.value);
    return true;
}

bool Encoder::WriteArray(std::int32_t id, const NrbfType& elementType, std::span<const NrbfValue> items,
                         std::size_t padding) {
    if (elementType.IsArray()) {
        return Fail("arrays of arrays are not supported");
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (!NrbfValueFits(elementType, items[i])) {
            return Fail("item " + std::to_string(i) + " of an array of " + NrbfDescribe(elementType) +
                        " holds " + NrbfDescribe(items[i]));
        }
    }
    const std::uint64_t length = items.size() + padding;
    if (length > static_cast<std::uint64_t>(kMaxCount)) {
        return Fail("array of " + std::to_string(length) + " items is too long");
    }

    switch (elementType.kind) {
    case NrbfType::Kind::Primitive:
        PutRecord(RecordType::ArraySinglePrimitive);
        PutI32(id);
        PutI32(static_cast<std::int32_t>(length));
        PutU8(static_cast<std::uint8_t>(elementType.primitive));
        for (const NrbfValue& item : items) {
            PutPrimitive(item);
        }
        // A primitive array has no nulls: the unused capacity holds zeros.
        m_out.insert(m_out.end(), padding * PrimitiveSize(elementType.primitive), 0);
        return true;
    case NrbfType::Kind::String:
        PutRecord(RecordType::ArraySingleString);
        PutI32(id);
        PutI32(static_cast<std::int32_t>(length));
        break;
    case NrbfType::Kind::Object:
        PutRecord(RecordType::ArraySingleObject);
        PutI32(id);
        PutI32(static_cast<std::int32_t>(length));
        break;
    default: {
        const std::int32_t libraryId =
            elementType.kind == NrbfType::Kind::Class ? LibraryId(elementType.library) : 0;
        PutRecord(RecordType::BinaryArray);
        PutI32(id);
        PutU8(static_cast<std::uint8_t>(nrbf::BinaryArrayType::Single));
        PutI32(1); // rank
        PutI32(static_cast<std::int32_t>(length));
        PutU8(static_cast<std::uint8_t>(elementType.kind));
        PutString(elementType.className.str());
        if (elementType.kind == NrbfType::Kind::Class) {
            PutI32(libraryId);
        }
        break;
    }
    }
    for (const NrbfValue& item : items) {
        if (!WriteSlot(elementType, item, true)) {
            return false;
        }
    }
    m_nullRun += padding;
    FlushNulls();
    return true;
}

bool Encoder::WriteSlot(const NrbfType& declared, const NrbfValue& value, bool inArray) {
    if (value.IsNull()) {
        if (inArray) {
            ++m_nullRun;
        } else {
            PutRecord(RecordType::ObjectNull);
        }
        return true;
    }
    if (inArray) {
        FlushNulls();
    }
    if (declared.kind == NrbfType::Kind::Primitive) {
        PutPrimitive(value);
        return true;
    }
    if (auto primitive = value.Primitive()) {
        // A primitive where any object may stand carries its type.
        PutRecord(RecordType::MemberPrimitiveTyped);
        PutU8(static_cast<std::uint8_t>(*primitive));
        PutPrimitive(value);
        return true;
    }
    switch (value.GetKind()) {
    case NrbfValue::Kind::String:
        return WriteStringObject(*value.AsString());
    case NrbfValue::Kind::Enum:
        if (declared.IsClass()) {
            // A value of its own declared type is nested in place; it is never referred to.
            return WriteEnum(-NewId(), *value.AsEnum());
        }
        {
            // Held as an object, the value is boxed: an object of its own, written later.
            const std::int32_t id = NewId();
            m_pending.push_back({id, &value});
            PutReference(id);
        }
        return true;
    default:
        PutReference(ReferenceId(value));
        return true;
    }
}

bool Encoder::WriteStringObject(const std::string& text) {
    auto [id, added] = m_stringIds.TryAdd(std::string_view(text));
    if (!added) {
        PutReference(*id);
        return true;
    }
    *id = NewId();
    PutRecord(RecordType::BinaryObjectString);
    PutI32(*id);
    return PutString(text);
}

} // namespace

NrbfResult<std::vector<std::uint8_t>> NrbfWriter::Write(const NrbfValue& root) {
    Encoder encoder;
    return encoder.Run(root);
}

} // namespace varo
