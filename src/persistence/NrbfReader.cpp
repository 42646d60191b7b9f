#include "persistence/NrbfReader.h"

#include "persistence/NrbfFormat.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>

namespace varo {

// Sets values in place. The public constructors build a temporary value that is then moved into
// the member or item; a read builds thousands, and the moves showed.
class NrbfValueBuilder {
public:
    static void Null(NrbfValue& out) { out.m_data.emplace<std::monostate>(); }
    static void String(NrbfValue& out, std::string_view text) { out.m_data.emplace<std::string>(text); }
    static void Enum(NrbfValue& out, const NrbfName& className, std::int32_t value, const NrbfName& library) {
        out.m_data.emplace<NrbfEnum>(NrbfEnum{className, value, library});
    }
    template <typename T>
    static void Shared(NrbfValue& out, std::shared_ptr<T> shared) {
        out.m_data.emplace<std::shared_ptr<T>>(std::move(shared));
    }
    // The value of a primitive of the given type from its bits on the wire.
    static void Primitive(NrbfValue& out, NrbfPrimitive primitive, std::uint64_t bits) {
        switch (primitive) {
        case NrbfPrimitive::Boolean:
            out.m_data.emplace<bool>(bits != 0);
            return;
        case NrbfPrimitive::Int32:
            out.m_data.emplace<std::int32_t>(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)));
            return;
        case NrbfPrimitive::Int64:
            out.m_data.emplace<std::int64_t>(static_cast<std::int64_t>(bits));
            return;
        case NrbfPrimitive::Single:
            out.m_data.emplace<float>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
            return;
        case NrbfPrimitive::Double:
            out.m_data.emplace<double>(std::bit_cast<double>(bits));
            return;
        }
        Null(out);
    }
};

namespace {

using nrbf::RecordType;

// What the decoded graph may take, in bytes: a fixed allowance plus a multiple of the stream's
// size. Null runs, references to shared strings and repeated class metadata let a few bytes stand
// for a lot of graph; this keeps a hostile stream from making that unbounded. The game's files
// are a few kilobytes and fit the fixed allowance; with the largest file ObjectFile reads (4 MiB)
// a graph takes at most 80 MiB.
constexpr std::size_t kBaseBudget = std::size_t{16} << 20;
constexpr std::size_t kBudgetPerStreamByte = 16;

// Member names and types of a class, shared by every record of that class.
struct Layout {
    NrbfName className;
    NrbfName library;
    std::vector<std::string> names;
    std::vector<std::optional<NrbfType>> types; // none: the record did not say

    // What the names make of the class, worked out once rather than for every instance.
    bool isEnum = false; // the single member `value__`
    bool isList = false; // the generic list class
    std::uint64_t objectCost = 0;

    void Classify() {
        isEnum = names.size() == 1 && names[0] == nrbf::kEnumValueMember;
        isList = className.str().starts_with(kNrbfListClassPrefix);
        objectCost = sizeof(NrbfObject) + className.size() + library.size();
        for (std::size_t i = 0; i < names.size(); ++i) {
            objectCost += sizeof(NrbfMember) + names[i].size();
            if (types[i]) {
                objectCost += types[i]->className.size() + types[i]->library.size();
            }
        }
    }
};

// A member value or an array item as read, before references are resolved.
struct Slot {
    // A reference to a known id becomes a Link once every record is read, so that resolving it
    // needs no look-up; one to an unknown id stays a Reference and fails if it is ever reached.
    enum class Kind : std::uint8_t { Null, Primitive, Reference, Node, Link };
    Kind kind = Kind::Null;
    NrbfPrimitive primitive = NrbfPrimitive::Int32;
    std::int32_t reference = 0; // Reference and Link: the id named
    std::uint64_t bits = 0;     // Primitive: the value's bits; Node and Link: index of the record
    std::size_t offset = 0;
};

// One object record: a class instance, an array or a string. Its slots are a range of the
// decoder's one slot vector, so a record costs no allocation of its own.
struct Node {
    enum class Kind : std::uint8_t { Class, Array, String };
    enum class State : std::uint8_t { Unresolved, Resolving, Resolved };
    Kind kind = Kind::Class;
    State state = State::Unresolved;
    std::int32_t id = 0;
    // How many slots name the record (the one it is nested in, references) plus one for the
    // root: a record reached more than once keeps its value for the others.
    std::uint32_t reach = 0;
    std::uint32_t kept = 0; // Resolved: its value's index in the decoder's kept values
    std::size_t offset = 0;
    // What the record is made of, by kind (a union: the nodes of a read are walked twice, and
    // smaller ones take fewer cache lines).
    union {
        const Layout* layout = nullptr; // Class
        std::size_t elementType;        // Array: index in the decoder's array types
        const char* textData;           // String: where its text starts in the stream
    };
    std::size_t firstSlot = 0;
    std::size_t slotCount = 0; // for a String, the length of its text

    std::string_view Text() const { return {textData, slotCount}; }
};
// Plain data, so the node vector grows by copying bytes; resolved values are kept apart.
static_assert(std::is_trivially_copyable_v<Node> && sizeof(Node) <= 48);

// The index of each record by its id. Writers number records upwards from 1 and nested values
// downwards from -1, so two dense tables hold nearly every id; the rest go to a map. The tables
// grow with the ids seen, up to a size bounded by the stream's.
class IdIndex {
public:
    // `up` and `down` are tables kept from an earlier read, emptied here.
    IdIndex(std::size_t denseLimit, std::vector<std::uint32_t> up, std::vector<std::uint32_t> down)
        : m_denseLimit(denseLimit), m_up(std::move(up)), m_down(std::move(down)) {
        m_up.clear();
        m_down.clear();
    }
    std::vector<std::uint32_t>& Up() { return m_up; }
    std::vector<std::uint32_t>& Down() { return m_down; }

    // False when the id is there already.
    bool Add(std::int32_t id, std::size_t index) {
        const auto stored = static_cast<std::uint32_t>(index + 1);
        if (std::vector<std::uint32_t>* table = Table(id, true)) {
            std::uint32_t& entry = (*table)[Key(id)];
            if (entry != 0) {
                return false;
            }
            entry = stored;
            return true;
        }
        return m_other.emplace(id, stored).second;
    }

    std::optional<std::size_t> Find(std::int32_t id) {
        std::uint32_t entry = 0;
        if (id >= 0 && static_cast<std::size_t>(id) < m_up.size()) {
            entry = m_up[static_cast<std::size_t>(id)];
            return entry == 0 ? std::nullopt : std::optional<std::size_t>(entry - 1);
        }
        if (std::vector<std::uint32_t>* table = Table(id, false)) {
            entry = Key(id) < table->size() ? (*table)[Key(id)] : 0;
        } else if (auto it = m_other.find(id); it != m_other.end()) {
            entry = it->second;
        }
        return entry == 0 ? std::nullopt : std::optional<std::size_t>(entry - 1);
    }

private:
    static std::size_t Key(std::int32_t id) {
        return id >= 0 ? static_cast<std::size_t>(id)
                       : static_cast<std::size_t>(-static_cast<std::int64_t>(id));
    }
    std::vector<std::uint32_t>* Table(std::int32_t id, bool grow) {
        const std::size_t key = Key(id);
        if (key >= m_denseLimit) {
            return nullptr;
        }
        std::vector<std::uint32_t>& table = id >= 0 ? m_up : m_down;
        if (grow && key >= table.size()) {
            table.resize(std::min(m_denseLimit, std::max<std::size_t>(key + 1, 2 * table.size())), 0);
        }
        return &table;
    }

    std::size_t m_denseLimit;
    std::vector<std::uint32_t> m_up;
    std::vector<std::uint32_t> m_down;
    std::unordered_map<std::int32_t, std::uint32_t> m_other;
};

std::uint32_t LittleEndian(std::uint32_t word) {
    if constexpr (std::endian::native == std::endian::big) {
        return (word >> 24) | ((word >> 8) & 0xFF00u) | ((word << 8) & 0xFF0000u) | (word << 24);
    }
    return word;
}

bool IsObjectRecord(std::uint8_t code) {
    switch (static_cast<RecordType>(code)) {
    case RecordType::ClassWithId:
    case RecordType::SystemClassWithMembers:
    case RecordType::ClassWithMembers:
    case RecordType::SystemClassWithMembersAndTypes:
    case RecordType::ClassWithMembersAndTypes:
    case RecordType::BinaryObjectString:
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
        return true;
    default:
        return false;
    }
}

// The decoder's working tables, kept by each thread from one read to the next: reading takes
// them whole and gives them back emptied. Without this every read takes and frees the same large
// blocks, which the heap may hand back to the system and then fault in again page by page.
struct Scratch {
    // Tables larger than this are let go rather than kept for the next read.
    static constexpr std::size_t kMaxKeptBytes = std::size_t{1} << 20;

    std::vector<Node> nodes;
    std::vector<Slot> slots;
    std::vector<Slot> gathered;
    std::vector<NrbfValue> resolved;
    std::vector<std::uint32_t> idsUp;
    std::vector<std::uint32_t> idsDown;
    bool inUse = false;

    template <typename T>
    static void Keep(std::vector<T>& kept, std::vector<T>& used) {
        used.clear();
        if (used.capacity() * sizeof(T) <= kMaxKeptBytes) {
            kept = std::move(used);
        }
    }
};

// A member whose record gives no type and whose value has none (a null) is declared Object.
const NrbfType kUndeclaredType{};

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> bytes, Scratch& scratch)
        : m_bytes(bytes), m_budget(kBaseBudget + kBudgetPerStreamByte * bytes.size()),
          m_nodes(std::move(scratch.nodes)), m_resolved(std::move(scratch.resolved)),
          m_slots(std::move(scratch.slots)), m_gathered(std::move(scratch.gathered)),
          m_nodeById(bytes.size() / 4 + 64, std::move(scratch.idsUp), std::move(scratch.idsDown)),
          m_scratch(scratch) {
        m_nodes.clear();
        m_resolved.clear();
        m_slots.clear();
        m_gathered.clear();
        // Every record takes at least five bytes and every slot one.
        // The sizes a typical stream needs, so that the vectors seldom grow.
        m_nodes.reserve(bytes.size() / 12);
        m_slots.reserve(bytes.size() / 6);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder() {
        Scratch::Keep(m_scratch.nodes, m_nodes);
        Scratch::Keep(m_scratch.slots, m_slots);
        Scratch::Keep(m_scratch.gathered, m_gathered);
        Scratch::Keep(m_scratch.resolved, m_resolved);
        Scratch::Keep(m_scratch.idsUp, m_nodeById.Up());
        Scratch::Keep(m_scratch.idsDown, m_nodeById.Down());
    }

    NrbfResult<NrbfValue> Run();

private:
    bool Fail(std::string message, std::size_t offset) {
        if (!m_error) {
            m_error = NrbfError{std::move(message), offset};
        }
        return false;
    }
    bool Fail(std::string message) { return Fail(std::move(message), m_pos); }
    std::size_t Left() const { return m_bytes.size() - m_pos; }
    bool Need(std::uint64_t count) { return count <= Left() || FailShort(count); }
    bool FailShort(std::uint64_t count) {
        return Fail("unexpected end of the stream (" + std::to_string(count) + " bytes needed, " +
                    std::to_string(Left()) + " left)");
    }
    bool Charge(std::uint64_t bytes) {
        if (bytes > m_budget) {
            return Fail("the stream expands beyond what a graph of its size may take");
        }
        m_budget -= static_cast<std::size_t>(bytes);
        return true;
    }

    bool ReadU8(std::uint8_t& out);
    bool ReadI32(std::int32_t& out);
    bool ReadBits(std::size_t size, std::uint64_t& out);
    bool ReadView(std::string_view& out);
    bool ReadString(std::string& out);
    bool ReadCount(const char* what, std::int32_t& out);
    bool ReadPrimitiveType(NrbfPrimitive& out);
    bool ReadPrimitive(NrbfPrimitive primitive, Slot& out);
    bool ReadLibrary();
    bool ReadLibraryName(NrbfName& out);
    bool ReadName(NrbfName& out);
    bool ReadTypeInfo(std::uint8_t kind, NrbfType& out);

    bool ReadObjectRecord(std::uint8_t code, std::size_t offset, int depth, std::size_t& index);
    bool ReadClassRecord(RecordType type, std::size_t offset, int depth, std::size_t& index);
    bool ReadArrayRecord(RecordType type, std::size_t offset, int depth, std::size_t& index);
    // Adds a record, built in place in the node vector: the caller sets the rest of it there.
    bool AddNode(Node::Kind kind, std::int32_t id, std::size_t offset, std::size_t& index);
    bool ReadArrayItems(std::size_t index, NrbfPrimitive primitive, bool packed, std::int32_t length,
                        int depth);
    // A member value or array item given as a record. With `nullRun`, null runs are allowed and
    // give their count there.
    bool ReadValueRecord(int depth, Slot& out, std::int64_t* nullRun);

    bool ResolveSlot(const Slot& slot, int depth, NrbfValue& out);
    // An enumeration's record whose `value__` is an Int32 where one may stand: its value is that.
    bool IsPlainEnum(const Node& node) const {
        const Slot& slot = m_slots[node.firstSlot];
        const std::optional<NrbfType>& declared = node.layout->types[0];
        return slot.kind == Slot::Kind::Primitive && slot.primitive == NrbfPrimitive::Int32 &&
               (!declared || declared->kind == NrbfType::Kind::Object ||
                (declared->kind == NrbfType::Kind::Primitive && declared->primitive == NrbfPrimitive::Int32));
    }
    bool ResolveNode(std::size_t index, int depth, NrbfValue& out);
    bool BuildArray(const Node& node, int depth, NrbfValue& out);
    bool BuildClass(const Node& node, int depth, NrbfValue& out);
    bool BuildList(const Node& node, int depth, NrbfValue& out);
    bool ResolveMember(const Node& node, std::size_t i, int depth, NrbfValue& out);
    void TakeItems(NrbfValue& held, std::shared_ptr<NrbfArray>& array, std::size_t count,
                   std::vector<NrbfValue>& out);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_pos = 0;
    std::size_t m_budget;
    std::optional<NrbfError> m_error;
    std::vector<Node> m_nodes;
    std::vector<NrbfValue> m_resolved; // values of the records kept once built (Node::kept)
    std::vector<Slot> m_slots;
    std::vector<Slot> m_gathered; // items of the arrays being read (ReadArrayItems)
    std::array<std::pair<std::int32_t, const Layout*>, 4> m_recentMetadata{};
    std::size_t m_nextRecent = 0;
    IdIndex m_nodeById;
    std::deque<Layout> m_layouts; // a deque: nodes and the map below point into it
    std::unordered_map<std::string_view, const Layout*> m_typedLayouts;
    std::vector<NrbfType> m_arrayTypes;
    std::unordered_map<std::int32_t, NrbfName> m_libraries;
    Scratch& m_scratch;
};

bool Decoder::ReadU8(std::uint8_t& out) {
    if (!Need(1)) {
        return false;
    }
    out = m_bytes[m_pos++];
    return true;
}

bool Decoder::ReadBits(std::size_t size, std::uint64_t& out) {
    if (!Need(size)) {
        return false;
    }
    out = 0;
    if (size == 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, m_bytes.data() + m_pos, 4);
        out = LittleEndian(word);
    } else if (size == 1) {
        out = m_bytes[m_pos];
    } else {
        for (std::size_t i = 0; i < size; ++i) {
            out |= static_cast<std::uint64_t>(m_bytes[m_pos + i]) << (8 * i);
        }
    }
    m_pos += size;
    return true;
}

bool Decoder::ReadI32(std::int32_t& out) {
    std::uint64_t bits = 0;
    if (!ReadBits(4, bits)) {
        return false;
    }
    out = static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
    return true;
}

bool Decoder::ReadView(std::string_view& out) {
    const std::size_t start = m_pos;
    std::uint32_t length = 0;
    for (int i = 0;; ++i) {
        std::uint8_t byte = 0;
        if (!ReadU8(byte)) {
            return false;
        }
        if (i == 4 && byte > 0x07) {
            return Fail("string length prefix is out of range", start);
        }
        length |= static_cast<std::uint32_t>(byte & 0x7F) << (7 * i);
        if ((byte & 0x80) == 0) {
            break;
        }
    }
    if (length > Left()) {
        return Fail("string of " + std::to_string(length) + " bytes, but only " + std::to_string(Left()) +
                        " bytes are left",
                    start);
    }
    out = std::string_view(reinterpret_cast<const char*>(m_bytes.data() + m_pos), length);
    m_pos += length;
    return true;
}

bool Decoder::ReadString(std::string& out) {
    std::string_view view;
    if (!ReadView(view)) {
        return false;
    }
    out.assign(view);
    return true;
}

bool Decoder::ReadCount(const char* what, std::int32_t& out) {
    const std::size_t start = m_pos;
    if (!ReadI32(out)) {
        return false;
    }
    if (out < 0) {
        return Fail(std::string(what) + " " + std::to_string(out) + " is negative", start);
    }
    return true;
}

bool Decoder::ReadPrimitiveType(NrbfPrimitive& out) {
    const std::size_t start = m_pos;
    std::uint8_t code = 0;
    if (!ReadU8(code)) {
        return false;
    }
    switch (static_cast<NrbfPrimitive>(code)) {
    case NrbfPrimitive::Boolean:
    case NrbfPrimitive::Double:
    case NrbfPrimitive::Int32:
    case NrbfPrimitive::Int64:
    case NrbfPrimitive::Single:
        out = static_cast<NrbfPrimitive>(code);
        return true;
    }
    return Fail("unsupported primitive type " + std::to_string(code), start);
}

bool Decoder::ReadPrimitive(NrbfPrimitive primitive, Slot& out) {
    out.kind = Slot::Kind::Primitive;
    out.primitive = primitive;
    out.offset = m_pos;
    return ReadBits(PrimitiveSize(primitive), out.bits);
}

bool Decoder::ReadLibrary() {
    const std::size_t start = m_pos - 1;
    std::int32_t id = 0;
    std::string_view name;
    if (!ReadI32(id) || !ReadView(name)) {
        return false;
    }
    if (!m_libraries.emplace(id, NrbfName::Interned(name)).second) {
        return Fail("library id " + std::to_string(id) + " is defined twice", start);
    }
    return true;
}

bool Decoder::ReadName(NrbfName& out) {
    std::string_view view;
    if (!ReadView(view)) {
        return false;
    }
    // Interned: the instances, types and enumeration values of a class then copy its names freely.
    out = NrbfName::Interned(view);
    return true;
}

bool Decoder::ReadLibraryName(NrbfName& out) {
    const std::size_t start = m_pos;
    std::int32_t id = 0;
    if (!ReadI32(id)) {
        return false;
    }
    auto it = m_libraries.find(id);
    if (it == m_libraries.end()) {
        return Fail("reference to unknown library id " + std::to_string(id), start);
    }
    out = it->second;
    return true;
}

bool Decoder::ReadTypeInfo(std::uint8_t kind, NrbfType& out) {
    out = NrbfType{};
    out.kind = static_cast<NrbfType::Kind>(kind);
    switch (out.kind) {
    case NrbfType::Kind::Primitive:
    case NrbfType::Kind::PrimitiveArray:
        return ReadPrimitiveType(out.primitive);
    case NrbfType::Kind::SystemClass:
        return ReadName(out.className);
    case NrbfType::Kind::Class:
        return ReadName(out.className) && ReadLibraryName(out.library);
    default:
        return true;
    }
}

bool Decoder::AddNode(Node::Kind kind, std::int32_t id, std::size_t offset, std::size_t& index) {
    if (!Charge(sizeof(Node))) {
        return false;
    }
    if (!m_nodeById.Add(id, m_nodes.size())) {
        return Fail("object id " + std::to_string(id) + " is defined twice", offset);
    }
    index = m_nodes.size();
    Node& node = m_nodes.emplace_back();
    node.kind = kind;
    node.id = id;
    node.offset = offset;
    return true;
}

bool Decoder::ReadObjectRecord(std::uint8_t code, std::size_t offset, int depth, std::size_t& index) {
    const auto type = static_cast<RecordType>(code);
    switch (type) {
    case RecordType::BinaryObjectString: {
        std::int32_t id = 0;
        std::string_view text;
        if (!ReadI32(id) || !ReadView(text) || !AddNode(Node::Kind::String, id, offset, index)) {
            return false;
        }
        m_nodes[index].textData = text.data();
        m_nodes[index].slotCount = text.size();
        return true;
    }
    case RecordType::BinaryArray:
    case RecordType::ArraySinglePrimitive:
    case RecordType::ArraySingleObject:
    case RecordType::ArraySingleString:
        return ReadArrayRecord(type, offset, depth, index);
    default:
        return ReadClassRecord(type, offset, depth, index);
    }
}

bool Decoder::ReadClassRecord(RecordType type, std::size_t offset, int depth, std::size_t& index) {
    std::int32_t id = 0;
    const Layout* layout = nullptr;
    if (!ReadI32(id)) {
        return false;
    }

    if (type == RecordType::ClassWithId) {
        std::int32_t metadataId = 0;
        const std::size_t at = m_pos;
        if (!ReadI32(metadataId)) {
            return false;
        }
        // Every class record defines metadata under its own id, so the metadata is that record's.
        // Records of a graph take turns between a few classes (an entry, the enumeration in it):
        // the last ones found are tried before the id table.
        for (const auto& [recentId, recentLayout] : m_recentMetadata) {
            if (recentLayout && recentId == metadataId) {
                layout = recentLayout;
            }
        }
        if (!layout) {
            const std::optional<std::size_t> known = m_nodeById.Find(metadataId);
            if (!known || m_nodes[*known].kind != Node::Kind::Class) {
                return Fail("class record refers to unknown metadata id " + std::to_string(metadataId), at);
            }
            layout = m_nodes[*known].layout;
            m_recentMetadata[m_nextRecent] = {metadataId, layout};
            m_nextRecent = (m_nextRecent + 1) % m_recentMetadata.size();
        }
    } else {
        Layout* defined = &m_layouts.emplace_back();
        std::int32_t count = 0;
        if (!ReadName(defined->className) || !ReadCount("member count", count)) {
            return false;
        }
        // Every member takes at least a byte for its name: a larger count cannot be true.
        if (static_cast<std::size_t>(count) > Left()) {
            return Fail("member count " + std::to_string(count) + " exceeds the " + std::to_string(Left()) +
                        " bytes left");
        }
        if (!Charge(static_cast<std::uint64_t>(count) *
                    (sizeof(std::string) + sizeof(std::optional<NrbfType>)))) {
            return false;
        }
        defined->names.resize(static_cast<std::size_t>(count));
        defined->types.resize(static_cast<std::size_t>(count));
        for (std::string& name : defined->names) {
            if (!ReadString(name)) {
                return false;
            }
        }
        const bool typed = type == RecordType::SystemClassWithMembersAndTypes ||
                           type == RecordType::ClassWithMembersAndTypes;
        if (typed) {
            if (!Need(static_cast<std::size_t>(count))) {
                return false;
            }
            std::vector<std::uint8_t> kinds(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos),
                                            m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos) + count);
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                if (kinds[i] > static_cast<std::uint8_t>(NrbfType::Kind::PrimitiveArray)) {
                    return Fail("unknown member type kind " + std::to_string(kinds[i]), m_pos + i);
                }
            }
            m_pos += static_cast<std::size_t>(count);
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                NrbfType memberType;
                if (!ReadTypeInfo(kinds[i], memberType)) {
                    return false;
                }
                defined->types[i] = std::move(memberType);
            }
        }
        if (type == RecordType::ClassWithMembers || type == RecordType::ClassWithMembersAndTypes) {
            if (!ReadLibraryName(defined->library)) {
                return false;
            }
        }
        if (typed) {
            m_typedLayouts.try_emplace(std::string_view(defined->className), defined);
        } else {
            // Without types, take them from an earlier typed record of the class; the members that
            // every enumeration and list has are Int32; the rest must be records.
            auto known = m_typedLayouts.find(defined->className);
            for (std::size_t i = 0; i < defined->names.size(); ++i) {
                const std::string& name = defined->names[i];
                if (known != m_typedLayouts.end()) {
                    for (std::size_t j = 0; j < known->second->names.size(); ++j) {
                        if (known->second->names[j] == name) {
                            defined->types[i] = known->second->types[j];
                        }
                    }
                }
                if (!defined->types[i] && (name == nrbf::kEnumValueMember || name == nrbf::kListSizeMember ||
                                           name == nrbf::kListVersionMember)) {
                    defined->types[i] = NrbfType::Primitive(NrbfPrimitive::Int32);
                }
            }
        }
        defined->Classify();
        layout = defined;
    }

    const std::size_t count = layout->types.size();
    if (!Charge(sizeof(Slot) * count) || !AddNode(Node::Kind::Class, id, offset, index)) {
        return false;
    }
    {
        // Set before nested records are read: they may move the node vector.
        Node& node = m_nodes[index];
        node.layout = layout;
        node.firstSlot = m_slots.size();
        node.slotCount = count;
    }
    // The member slots are placed before nested records add theirs, so they stay one range.
    const std::size_t first = m_slots.size();
    m_slots.resize(first + count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::optional<NrbfType>& memberType = layout->types[i];
        if (memberType && memberType->kind == NrbfType::Kind::Primitive) {
            // Nothing nested: the slot is read in place.
            if (!ReadPrimitive(memberType->primitive, m_slots[first + i])) {
                return false;
            }
            continue;
        }
        Slot slot;
        if (!ReadValueRecord(depth, slot, nullptr)) {
            return false;
        }
        m_slots[first + i] = slot;
    }
    return true;
}

bool Decoder::ReadArrayRecord(RecordType type, std::size_t offset, int depth, std::size_t& index) {
    std::int32_t id = 0;
    NrbfType elementType;
    std::int32_t length = 0;
    if (!ReadI32(id)) {
        return false;
    }
    switch (type) {
    case RecordType::BinaryArray: {
        std::uint8_t shape = 0;
        std::int32_t rank = 0;
        const std::size_t shapeAt = m_pos;
        if (!ReadU8(shape) || !ReadI32(rank)) {
            return false;
        }
        if (shape != static_cast<std::uint8_t>(nrbf::BinaryArrayType::Single) || rank != 1) {
            return Fail("only single-dimension arrays are supported (array kind " + std::to_string(shape) +
                            ", rank " + std::to_string(rank) + ")",
                        shapeAt);
        }
        std::uint8_t kind = 0;
        if (!ReadCount("array length", length) || !ReadU8(kind)) {
            return false;
        }
        if (kind > static_cast<std::uint8_t>(NrbfType::Kind::PrimitiveArray)) {
            return Fail("unknown array item type kind " + std::to_string(kind), m_pos - 1);
        }
        if (!ReadTypeInfo(kind, elementType)) {
            return false;
        }
        if (elementType.IsArray()) {
            return Fail("arrays of arrays are not supported", m_pos);
        }
        break;
    }
    case RecordType::ArraySinglePrimitive: {
        NrbfPrimitive primitive = NrbfPrimitive::Int32;
        if (!ReadCount("array length", length) || !ReadPrimitiveType(primitive)) {
            return false;
        }
        elementType = NrbfType::Primitive(primitive);
        break;
    }
    case RecordType::ArraySingleObject:
        elementType = NrbfType::Object();
        if (!ReadCount("array length", length)) {
            return false;
        }
        break;
    default:
        elementType = NrbfType::String();
        if (!ReadCount("array length", length)) {
            return false;
        }
        break;
    }
    const bool packed = elementType.kind == NrbfType::Kind::Primitive;
    const NrbfPrimitive primitive = elementType.primitive;
    if (!AddNode(Node::Kind::Array, id, offset, index)) {
        return false;
    }
    m_nodes[index].elementType = m_arrayTypes.size();
    m_arrayTypes.push_back(std::move(elementType));
    return ReadArrayItems(index, primitive, packed, length, depth);
}

bool Decoder::ReadArrayItems(std::size_t index, NrbfPrimitive primitive, bool packed, std::int32_t length,
                             int depth) {
    if (packed) {
        const std::uint64_t size = PrimitiveSize(primitive);
        if (!Need(size * static_cast<std::uint64_t>(length)) ||
            !Charge(sizeof(Slot) * static_cast<std::uint64_t>(length))) {
            return false;
        }
        const std::size_t first = m_slots.size();
        m_slots.resize(first + static_cast<std::size_t>(length));
        for (std::size_t i = first; i < m_slots.size(); ++i) {
            ReadPrimitive(primitive, m_slots[i]);
        }
        m_nodes[index].firstSlot = first;
        m_nodes[index].slotCount = static_cast<std::size_t>(length);
        return true;
    }
    // Items may be nested records, which add slots of their own: gather these apart and place
    // them as one range at the end. The gathered items are a stack that nested arrays share.
    const std::size_t base = m_gathered.size();
    std::int64_t filled = 0;
    while (filled < length) {
        Slot slot;
        std::int64_t nullRun = 0;
        const std::size_t at = m_pos;
        if (!ReadValueRecord(depth, slot, &nullRun)) {
            return false;
        }
        if (nullRun > length - filled) {
            return Fail("a run of " + std::to_string(nullRun) + " nulls overflows the array's " +
                            std::to_string(length - filled) + " remaining items",
                        at);
        }
        const std::int64_t count = slot.kind == Slot::Kind::Null ? nullRun : 1;
        // Twice the slot size: the vector may hold up to twice what it uses.
        if (!Charge(2 * sizeof(Slot) * static_cast<std::uint64_t>(count))) {
            return false;
        }
        m_gathered.insert(m_gathered.end(), static_cast<std::size_t>(count), slot);
        filled += count;
    }
    const auto first = m_gathered.begin() + static_cast<std::ptrdiff_t>(base);
    m_nodes[index].firstSlot = m_slots.size();
    m_nodes[index].slotCount = m_gathered.size() - base;
    m_slots.insert(m_slots.end(), first, m_gathered.end());
    m_gathered.erase(first, m_gathered.end());
    return true;
}

bool Decoder::ReadValueRecord(int depth, Slot& out, std::int64_t* nullRun) {
    std::uint8_t code = 0;
    std::size_t at = m_pos;
    if (!ReadU8(code)) {
        return false;
    }
    // A library record may come just before the nested record that needs it.
    while (code == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
        if (!ReadLibrary()) {
            return false;
        }
        at = m_pos;
        if (!ReadU8(code)) {
            return false;
        }
    }
    out = Slot{};
    out.offset = at;
    switch (static_cast<RecordType>(code)) {
    case RecordType::ObjectNull:
        if (nullRun) {
            *nullRun = 1;
        }
        return true;
    case RecordType::ObjectNullMultiple256:
    case RecordType::ObjectNullMultiple: {
        if (!nullRun) {
            return Fail("a run of nulls outside an array", at);
        }
        if (code == static_cast<std::uint8_t>(RecordType::ObjectNullMultiple256)) {
            std::uint8_t count = 0;
            if (!ReadU8(count)) {
                return false;
            }
            *nullRun = count;
            return true;
        }
        std::int32_t count = 0;
        if (!ReadCount("null count", count)) {
            return false;
        }
        *nullRun = count;
        return true;
    }
    case RecordType::MemberReference:
        out.kind = Slot::Kind::Reference;
        return ReadI32(out.reference);
    case RecordType::MemberPrimitiveTyped: {
        NrbfPrimitive primitive = NrbfPrimitive::Int32;
        if (!ReadPrimitiveType(primitive) || !ReadPrimitive(primitive, out)) {
            return false;
        }
        out.offset = at;
        return true;
    }
    default:
        break;
    }
    if (!IsObjectRecord(code)) {
        return Fail("unexpected record type " + std::to_string(code), at);
    }
    if (depth + 1 > NrbfReader::kMaxDepth) {
        return Fail("records are nested deeper than " + std::to_string(NrbfReader::kMaxDepth), at);
    }
    std::size_t index = 0;
    if (!ReadObjectRecord(code, at, depth + 1, index)) {
        return false;
    }
    out.kind = Slot::Kind::Node;
    out.bits = index;
    return true;
}

NrbfResult<NrbfValue> Decoder::Run() {
    std::uint8_t code = 0;
    std::int32_t rootId = 0;
    std::int32_t headerId = 0;
    std::int32_t major = 0;
    std::int32_t minor = 0;
    if (!ReadU8(code)) {
        return *m_error;
    }
    if (code != static_cast<std::uint8_t>(RecordType::SerializedStreamHeader)) {
        Fail("the stream does not start with a serialization header", 0);
        return *m_error;
    }
    if (!ReadI32(rootId) || !ReadI32(headerId) || !ReadI32(major) || !ReadI32(minor)) {
        return *m_error;
    }
    if (major != nrbf::kMajorVersion || minor != nrbf::kMinorVersion) {
        Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), 9);
        return *m_error;
    }

    for (;;) {
        const std::size_t at = m_pos;
        if (!ReadU8(code)) {
            return *m_error;
        }
        if (code == static_cast<std::uint8_t>(RecordType::MessageEnd)) {
            break;
        }
        std::size_t index = 0;
        const bool ok = code == static_cast<std::uint8_t>(RecordType::BinaryLibrary) ? ReadLibrary()
                        : IsObjectRecord(code) ? ReadObjectRecord(code, at, 0, index)
                                               : Fail("unexpected record type " + std::to_string(code), at);
        if (!ok) {
            return *m_error;
        }
    }

    const std::optional<std::size_t> root = m_nodeById.Find(rootId);
    if (!root) {
        Fail("the root object (id " + std::to_string(rootId) + ") is missing", 1);
        return *m_error;
    }
    // Only records named more than once are kept once built; the rest are built and left.
    ++m_nodes[*root].reach;
    for (Slot& slot : m_slots) {
        if (slot.kind == Slot::Kind::Reference) {
            if (const std::optional<std::size_t> index = m_nodeById.Find(slot.reference)) {
                slot.kind = Slot::Kind::Link;
                slot.bits = *index;
            }
        }
        if (slot.kind == Slot::Kind::Link || slot.kind == Slot::Kind::Node) {
            std::uint32_t& reach = m_nodes[static_cast<std::size_t>(slot.bits)].reach;
            reach += reach < UINT32_MAX ? 1 : 0;
        }
    }
    NrbfValue value;
    if (!ResolveNode(*root, 0, value)) {
        return *m_error;
    }
    return value;
}

bool Decoder::ResolveSlot(const Slot& slot, int depth, NrbfValue& out) {
    switch (slot.kind) {
    case Slot::Kind::Null:
        NrbfValueBuilder::Null(out);
        return true;
    case Slot::Kind::Primitive:
        NrbfValueBuilder::Primitive(out, slot.primitive, slot.bits);
        return true;
    case Slot::Kind::Reference: {
        const std::optional<std::size_t> index = m_nodeById.Find(slot.reference);
        if (!index) {
            return Fail("reference to unknown object id " + std::to_string(slot.reference), slot.offset);
        }
        return ResolveNode(*index, depth, out);
    }
    case Slot::Kind::Node:
    case Slot::Kind::Link:
        return ResolveNode(static_cast<std::size_t>(slot.bits), depth, out);
    }
    return false;
}

bool Decoder::ResolveNode(std::size_t index, int depth, NrbfValue& out) {
    Node& node = m_nodes[index];
    if (node.kind == Node::Kind::String) {
        if (!Charge(node.slotCount)) {
            return false;
        }
        NrbfValueBuilder::String(out, node.Text());
        return true;
    }
    if (node.state == Node::State::Resolved) {
        out = m_resolved[node.kept];
        return true;
    }
    if (node.state == Node::State::Resolving) {
        return Fail("reference cycle through object id " + std::to_string(node.id), node.offset);
    }
    if (depth > NrbfReader::kMaxDepth) {
        return Fail("objects are nested deeper than " + std::to_string(NrbfReader::kMaxDepth), node.offset);
    }
    if (node.kind == Node::Kind::Class && node.layout->isEnum && IsPlainEnum(node)) {
        // The commonest record after strings, an enumeration value, built without the rest.
        const Layout& layout = *node.layout;
        if (!Charge(sizeof(NrbfEnum) + layout.className.size() + layout.library.size())) {
            return false;
        }
        const auto value =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(m_slots[node.firstSlot].bits));
        NrbfValueBuilder::Enum(out, layout.className, value, layout.library);
        return true;
    }
    node.state = Node::State::Resolving;
    const bool ok =
        node.kind == Node::Kind::Array ? BuildArray(node, depth, out) : BuildClass(node, depth, out);
    if (!ok) {
        return false;
    }
    // Instances, lists and arrays are shared, so keeping one costs a reference. An enumeration
    // value is a plain value and nearly always nested once: it is built again if referred to. A
    // record named once is reached once.
    if (out.GetKind() == NrbfValue::Kind::Enum || node.reach <= 1) {
        node.state = Node::State::Unresolved;
        return true;
    }
    node.state = Node::State::Resolved;
    node.kept = static_cast<std::uint32_t>(m_resolved.size());
    m_resolved.push_back(out);
    return true;
}

bool Decoder::BuildArray(const Node& node, int depth, NrbfValue& out) {
    if (!Charge(sizeof(NrbfArray) + sizeof(NrbfValue) * node.slotCount)) {
        return false;
    }
    auto array = std::make_shared<NrbfArray>();
    array->elementType = m_arrayTypes[node.elementType];
    array->items.resize(node.slotCount);
    for (std::size_t i = 0; i < node.slotCount; ++i) {
        const Slot& slot = m_slots[node.firstSlot + i];
        NrbfValue& item = array->items[i];
        if (!ResolveSlot(slot, depth + 1, item)) {
            return false;
        }
        if (!NrbfValueFits(array->elementType, item)) {
            return Fail("item " + std::to_string(i) + " of an array of " + NrbfDescribe(array->elementType) +
                            " holds " + NrbfDescribe(item),
                        slot.offset);
        }
    }
    NrbfValueBuilder::Shared(out, std::move(array));
    return true;
}

bool Decoder::ResolveMember(const Node& node, std::size_t i, int depth, NrbfValue& out) {
    const Layout& layout = *node.layout;
    const Slot& slot = m_slots[node.firstSlot + i];
    const std::optional<NrbfType>& declared = layout.types[i];
    if (slot.kind == Slot::Kind::Primitive) {
        NrbfValueBuilder::Primitive(out, slot.primitive, slot.bits);
        // A primitive member is read in place as its declared type: nothing to check.
        if (declared && declared->kind == NrbfType::Kind::Primitive &&
            slot.primitive == declared->primitive) {
            return true;
        }
    } else if (!ResolveSlot(slot, depth + 1, out)) {
        return false;
    }
    if (declared && !NrbfValueFits(*declared, out)) {
        return Fail("member '" + layout.names[i] + "' of " + layout.className + " is declared " +
                        NrbfDescribe(*layout.types[i]) + " but holds " + NrbfDescribe(out),
                    slot.offset);
    }
    return true;
}

bool Decoder::BuildClass(const Node& node, int depth, NrbfValue& out) {
    const Layout& layout = *node.layout;
    if (layout.isList && !layout.isEnum) {
        return BuildList(node, depth, out);
    }
    NrbfValue first;
    if (layout.isEnum) {
        if (!ResolveMember(node, 0, depth, first)) {
            return false;
        }
        if (const std::int32_t* value = first.AsInt32()) {
            if (!Charge(sizeof(NrbfEnum) + layout.className.size() + layout.library.size())) {
                return false;
            }
            NrbfValueBuilder::Enum(out, layout.className, *value, layout.library);
            return true;
        }
    }

    // Members are resolved straight into the instance.
    if (!Charge(layout.objectCost)) {
        return false;
    }
    auto object = NrbfObject::Make(layout.className, layout.library);
    std::vector<NrbfMember>& members = object->Members();
    members.reserve(layout.names.size());
    for (std::size_t i = 0; i < layout.names.size(); ++i) {
        // Reserved: the member stays where it is while its value is resolved into it.
        const std::optional<NrbfType>& declared = layout.types[i];
        NrbfMember& member = members.emplace_back(layout.names[i], declared ? *declared : kUndeclaredType);
        if (layout.isEnum) {
            member.value = std::move(first);
        } else if (!ResolveMember(node, i, depth, member.value)) {
            return false;
        }
        if (!declared) {
            if (std::optional<NrbfType> natural = member.value.NaturalType()) {
                member.type = std::move(*natural);
            }
        }
    }
    NrbfValueBuilder::Shared(out, std::move(object));
    return true;
}

void Decoder::TakeItems(NrbfValue& held, std::shared_ptr<NrbfArray>& array, std::size_t count,
                        std::vector<NrbfValue>& out) {
    // The array is nearly always the list's alone: its items move rather than being copied. An
    // array that another member names too stays whole for it, and the list copies the items.
    held = NrbfValue();
    const auto first = array->items.begin();
    if (array.use_count() == 1) {
        out.assign(std::make_move_iterator(first),
                   std::make_move_iterator(first + static_cast<std::ptrdiff_t>(count)));
    } else {
        out.assign(first, first + static_cast<std::ptrdiff_t>(count));
    }
}

bool Decoder::BuildList(const Node& node, int depth, NrbfValue& out) {
    const Layout& layout = *node.layout;
    std::vector<NrbfValue> values(node.slotCount);
    for (std::size_t i = 0; i < node.slotCount; ++i) {
        if (!ResolveMember(node, i, depth, values[i])) {
            return false;
        }
    }
    NrbfValue* items = nullptr;
    const NrbfValue* size = nullptr;
    const NrbfValue* version = nullptr;
    for (std::size_t i = 0; i < layout.names.size(); ++i) {
        const std::string& name = layout.names[i];
        if (name == nrbf::kListItemsMember) {
            items = &values[i];
        } else if (name == nrbf::kListSizeMember) {
            size = &values[i];
        } else if (name == nrbf::kListVersionMember) {
            version = &values[i];
        }
    }
    if (items && size && size->AsInt32() && (items->IsNull() || items->AsArray())) {
        std::shared_ptr<NrbfArray> array = items->AsArray();
        const std::size_t capacity = array ? array->items.size() : 0;
        const std::int32_t count = *size->AsInt32();
        if (count < 0 || static_cast<std::size_t>(count) > capacity) {
            return Fail("list " + layout.className + " has _size " + std::to_string(count) + " but " +
                            std::to_string(capacity) + " items",
                        node.offset);
        }
        NrbfType elementType =
            array ? array->elementType : NrbfListElementType(layout.className).value_or(NrbfType::Object());
        if (!Charge(sizeof(NrbfList) + sizeof(NrbfValue) * static_cast<std::size_t>(count))) {
            return false;
        }
        NrbfList list(std::move(elementType));
        if (array) {
            TakeItems(*items, array, static_cast<std::size_t>(count), list.Items());
        }
        list.SetCapacity(static_cast<std::int32_t>(capacity));
        list.SetVersion(version && version->AsInt32() ? *version->AsInt32() : 0);
        NrbfValueBuilder::Shared(out, std::make_shared<NrbfList>(std::move(list)));
        return true;
    }

    // Not the shape of a list after all: an instance of that class.
    if (!Charge(layout.objectCost)) {
        return false;
    }
    auto object = NrbfObject::Make(layout.className, layout.library);
    object->Members().reserve(layout.names.size());
    for (std::size_t i = 0; i < layout.names.size(); ++i) {
        NrbfType type =
            layout.types[i] ? *layout.types[i] : values[i].NaturalType().value_or(NrbfType::Object());
        object->Add(layout.names[i], std::move(type), std::move(values[i]));
    }
    NrbfValueBuilder::Shared(out, std::move(object));
    return true;
}

} // namespace

NrbfResult<NrbfValue> NrbfReader::Read(std::span<const std::uint8_t> bytes) {
    try {
        thread_local Scratch kept;
        // Reading never calls back into a read, but should it, the inner read works apart.
        Scratch own;
        Scratch& scratch = kept.inUse ? own : kept;
        scratch.inUse = true;
        struct Release {
            Scratch& scratch;
            ~Release() { scratch.inUse = false; }
        } release{scratch};
        Decoder decoder(bytes, scratch);
        return decoder.Run();
    } catch (const std::bad_alloc&) {
        return NrbfError{"out of memory while reading the stream"};
    } catch (const std::exception& e) {
        return NrbfError{std::string("unexpected failure while reading the stream: ") + e.what()};
    }
}

} // namespace varo
