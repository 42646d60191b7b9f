#pragma once

#include "persistence/NrbfResult.h"
#include "persistence/NrbfValue.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace varo {

// The mapping of the game's saved records onto object graphs, and back.
//
// A record names its class in the stream and lists its members once, in declaration order (which
// is their order in the stream), with the same `Describe` that scene data uses:
//
//   struct SoundOptionData {
//       static constexpr std::string_view kNrbfClass = "VaroSave+SoundOptionData";
//       float SoundVolume = 1.0f;
//       float SFXVolume = 1.0f;
//       template <class F> static void Describe(F& f) {
//           f.Field("SoundVolume", &SoundOptionData::SoundVolume).Field("SFXVolume",
//           &SoundOptionData::SFXVolume);
//       }
//   };
//
// Writing and reading both walk that one list, so they cannot disagree on names, order or types.
// Member types and their stream form:
//   std::int32_t, float, bool        Int32, Single, Boolean primitives
//   std::string                      a string (null reads as "")
//   std::optional<std::string>       a string or null
//   an enumeration E                 a nested value object of class NrbfClassName(E{}) holding `value__`
//   a record                         an instance of its kNrbfClass (null reads as a new record)
//   std::vector<T>                   the generic list of T (null reads as empty)
//
// Reading checks every class name and member kind and names the member that is wrong. A member the
// graph lacks keeps its default, and members the record does not know are ignored, so files of a
// build with fewer or more members still load.

template <class R>
concept GraphRecord = std::is_class_v<R> && requires {
    { R::kNrbfClass } -> std::convertible_to<std::string_view>;
};

template <class E>
concept GraphEnum = std::is_enum_v<E> && requires(E e) {
    { NrbfClassName(e) } -> std::convertible_to<std::string_view>;
};

template <GraphRecord R>
NrbfValue RecordToGraph(const R& record);

// Fails when the graph is not an instance of R's class or a member holds the wrong kind of value.
template <GraphRecord R>
NrbfResult<R> RecordFromGraph(const NrbfValue& graph);

namespace record_graph {

// Where a read went wrong ("WorldMapData.UnlockedWaypoints[2]") and what was wrong.
struct ReadError {
    std::string where;
    std::string what;

    void Within(std::string_view outer) {
        where = where.empty() ? std::string(outer)
                              : std::string(outer) + (where.front() == '[' ? "" : ".") + where;
    }
};

// Bytes the records of one read may still take. A graph may reference one string or list many
// times, and every reference becomes a copy of its own in the records: the budget bounds what a
// small file can expand to, and is checked before each copy is made.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{16} << 20;
inline thread_local std::size_t t_recordBytesLeft = kMaxRecordBytes;

inline std::optional<ReadError> TakeRecordBytes(std::size_t bytes) {
    if (bytes > t_recordBytesLeft) {
        return ReadError{"", "the records would take more than " + std::to_string(kMaxRecordBytes >> 20) +
                                 " MiB (a value referenced too many times?)"};
    }
    t_recordBytesLeft -= bytes;
    return std::nullopt;
}

inline std::optional<ReadError> Mismatch(std::string_view expected, const NrbfValue& found) {
    return ReadError{"", "expected " + std::string(expected) + ", found " + NrbfDescribe(found)};
}

template <class T>
struct Member;

template <>
struct Member<std::int32_t> {
    static NrbfType Type() { return NrbfType::Primitive(NrbfPrimitive::Int32); }
    static NrbfValue Write(std::int32_t value) { return NrbfValue::Int32(value); }
    static std::optional<ReadError> Read(const NrbfValue& value, std::int32_t& out) {
        if (const std::int32_t* p = value.AsInt32()) {
            out = *p;
            return std::nullopt;
        }
        return Mismatch("Int32", value);
    }
};

template <>
struct Member<float> {
    static NrbfType Type() { return NrbfType::Primitive(NrbfPrimitive::Single); }
    static NrbfValue Write(float value) { return NrbfValue::Single(value); }
    static std::optional<ReadError> Read(const NrbfValue& value, float& out) {
        if (const float* p = value.AsSingle()) {
            out = *p;
            return std::nullopt;
        }
        return Mismatch("Single", value);
    }
};

template <>
struct Member<bool> {
    static NrbfType Type() { return NrbfType::Primitive(NrbfPrimitive::Boolean); }
    static NrbfValue Write(bool value) { return NrbfValue::Boolean(value); }
    static std::optional<ReadError> Read(const NrbfValue& value, bool& out) {
        if (const bool* p = value.AsBoolean()) {
            out = *p;
            return std::nullopt;
        }
        return Mismatch("Boolean", value);
    }
};

template <>
struct Member<std::string> {
    static NrbfType Type() { return NrbfType::String(); }
    static NrbfValue Write(const std::string& value) { return NrbfValue::String(value); }
    static std::optional<ReadError> Read(const NrbfValue& value, std::string& out) {
        if (value.IsNull()) {
            out.clear();
            return std::nullopt;
        }
        if (const std::string* p = value.AsString()) {
            if (std::optional<ReadError> error = TakeRecordBytes(p->size())) {
                return error;
            }
            out = *p;
            return std::nullopt;
        }
        return Mismatch("a string", value);
    }
};

template <>
struct Member<std::optional<std::string>> {
    static NrbfType Type() { return NrbfType::String(); }
    static NrbfValue Write(const std::optional<std::string>& value) {
        return value ? NrbfValue::String(*value) : NrbfValue();
    }
    static std::optional<ReadError> Read(const NrbfValue& value, std::optional<std::string>& out) {
        if (value.IsNull()) {
            out.reset();
            return std::nullopt;
        }
        if (const std::string* p = value.AsString()) {
            if (std::optional<ReadError> error = TakeRecordBytes(p->size())) {
                return error;
            }
            out = *p;
            return std::nullopt;
        }
        return Mismatch("a string", value);
    }
};

template <GraphEnum E>
struct Member<E> {
    static std::string ClassName() { return std::string(NrbfClassName(E{})); }
    static NrbfType Type() { return NrbfType::Class(ClassName()); }
    static NrbfValue Write(E value) { return NrbfEnum{ClassName(), static_cast<std::int32_t>(value)}; }
    static std::optional<ReadError> Read(const NrbfValue& value, E& out) {
        if (const NrbfEnum* e = value.AsEnum(); e && e->className == ClassName()) {
            out = static_cast<E>(e->value);
            return std::nullopt;
        }
        // A build that stored the member as its number.
        if (const std::int32_t* p = value.AsInt32()) {
            out = static_cast<E>(*p);
            return std::nullopt;
        }
        return Mismatch("enumeration " + ClassName(), value);
    }
};

template <GraphRecord R>
class WriteVisitor {
public:
    WriteVisitor(const R& record, NrbfObject& out) : m_record(record), m_out(out) {}

    template <class M, class C>
    WriteVisitor& Field(std::string name, M C::*member) {
        const M& value = static_cast<const C&>(m_record).*member;
        m_out.Add(std::move(name), Member<M>::Type(), Member<M>::Write(value));
        return *this;
    }

private:
    const R& m_record;
    NrbfObject& m_out;
};

template <GraphRecord R>
class ReadVisitor {
public:
    ReadVisitor(const NrbfObject& in, R& record) : m_in(in), m_record(record) {}

    template <class M, class C>
    ReadVisitor& Field(std::string name, M C::*member) {
        const NrbfValue* value = m_in.Find(name);
        if (m_error || value == nullptr) {
            return *this;
        }
        m_error = Member<M>::Read(*value, static_cast<C&>(m_record).*member);
        if (m_error) {
            m_error->Within(name);
        }
        return *this;
    }

    std::optional<ReadError> TakeError() { return std::move(m_error); }

private:
    const NrbfObject& m_in;
    R& m_record;
    std::optional<ReadError> m_error;
};

template <GraphRecord R>
struct Member<R> {
    static NrbfType Type() { return NrbfType::Class(std::string(R::kNrbfClass)); }
    static NrbfValue Write(const R& record) {
        auto object = NrbfObject::Make(std::string(R::kNrbfClass));
        WriteVisitor<R> visitor(record, *object);
        R::Describe(visitor);
        return object;
    }
    static std::optional<ReadError> Read(const NrbfValue& value, R& out) {
        if (value.IsNull()) {
            out = R{};
            return std::nullopt;
        }
        const std::shared_ptr<NrbfObject> object = value.AsObject();
        if (!object || object->ClassName() != R::kNrbfClass) {
            return Mismatch("an instance of " + std::string(R::kNrbfClass), value);
        }
        R record{};
        ReadVisitor<R> visitor(*object, record);
        R::Describe(visitor);
        if (std::optional<ReadError> error = visitor.TakeError()) {
            return error;
        }
        out = std::move(record);
        return std::nullopt;
    }
};

template <class T>
struct Member<std::vector<T>> {
    static NrbfType Type() { return NrbfType::ListOf(Member<T>::Type()); }
    static NrbfValue Write(const std::vector<T>& items) {
        NrbfList list(Member<T>::Type());
        list.Items().reserve(items.size());
        for (const T& item : items) {
            list.Add(Member<T>::Write(item));
        }
        return list;
    }
    static std::optional<ReadError> Read(const NrbfValue& value, std::vector<T>& out) {
        if (value.IsNull()) {
            out.clear();
            return std::nullopt;
        }
        const std::shared_ptr<NrbfList> list = value.AsList();
        if (!list) {
            return Mismatch("a list", value);
        }
        if (std::optional<ReadError> error = TakeRecordBytes(sizeof(T) * list->Items().size())) {
            return error;
        }
        std::vector<T> items(list->Items().size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (std::optional<ReadError> error = Member<T>::Read(list->Items()[i], items[i])) {
                error->Within("[" + std::to_string(i) + "]");
                return error;
            }
        }
        out = std::move(items);
        return std::nullopt;
    }
};

} // namespace record_graph

template <GraphRecord R>
NrbfValue RecordToGraph(const R& record) {
    return record_graph::Member<R>::Write(record);
}

template <GraphRecord R>
NrbfResult<R> RecordFromGraph(const NrbfValue& graph) {
    if (graph.IsNull()) {
        return NrbfError{"the file holds no " + std::string(R::kNrbfClass)};
    }
    R record{};
    record_graph::t_recordBytesLeft = record_graph::kMaxRecordBytes;
    if (std::optional<record_graph::ReadError> error = record_graph::Member<R>::Read(graph, record)) {
        std::string text = error->where.empty() ? error->what
                                                : "member " + error->where + " of " +
                                                      std::string(R::kNrbfClass) + ": " + error->what;
        return NrbfError{std::move(text)};
    }
    return record;
}

} // namespace varo
