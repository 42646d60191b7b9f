#pragma once

#include "platform/Curve.h"
#include "platform/JsonReader.h"
#include "platform/Math.h"
#include "platform/Ref.h"

#include <array>
#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

namespace varo {

using Json = nlohmann::json;

class SceneObject;
class Component;

// One problem found while reading data: where it is and what is wrong.
struct LoadProblem {
    std::string file;
    std::string objectPath;
    std::string field;
    std::string message;
    std::string Text() const;
};

// Where a reading step is, so every problem can name the file, the object path and the field.
class ReadContext {
public:
    std::string file;
    std::string objectPath;
    std::string field;
    std::vector<LoadProblem>* problems = nullptr;
    // Defers an object reference until the whole tree exists. Null: references are refused.
    std::function<void(const std::string& path, const std::string& field,
                       std::function<std::string(SceneObject&)> assign)>
        deferReference;

    bool Fail(std::string message);
};

// Names of an enumeration's values, found by argument-dependent lookup:
//   inline std::span<const EnumEntry> DescribeEnum(MyEnum) { static const EnumEntry e[] = {...}; return e; }
struct EnumEntry {
    const char* name;
    int value;
};

template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E e) {
    { DescribeEnum(e) } -> std::convertible_to<std::span<const EnumEntry>>;
};

template <class T>
class Fields;

// A record whose fields scene data can set: `template <class F> static void Describe(F& f)`.
template <class T>
concept DescribedRecord = std::is_class_v<T> && requires(Fields<T>& f) {
    T::Describe(f);
};

template <class T, class = void>
struct FieldCodec; // Read(const Json&, T&, ReadContext&) -> bool, Write(const T&) -> Json

const char* JsonTypeName(const Json& j);

// An integer that fits an int (an unsigned one past INT_MAX or a float does not).
inline std::optional<int> JsonInt(const Json& j) {
    if (j.is_number_unsigned()) {
        const auto v = j.get<unsigned long long>();
        return v <= static_cast<unsigned long long>(std::numeric_limits<int>::max())
                   ? std::optional<int>(static_cast<int>(v))
                   : std::nullopt;
    }
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()
                   ? std::optional<int>(static_cast<int>(v))
                   : std::nullopt;
    }
    return std::nullopt;
}

template <>
struct FieldCodec<bool> {
    static bool Read(const Json& j, bool& out, ReadContext& ctx) {
        if (!j.is_boolean()) {
            return ctx.Fail(std::string("expected a boolean, got ") + JsonTypeName(j));
        }
        out = j.get<bool>();
        return true;
    }
    static Json Write(const bool& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_number_integer() &&
            !(j.is_number_float() && std::floor(j.get<double>()) == j.get<double>())) {
            return ctx.Fail(std::string("expected an integer, got ") + JsonTypeName(j));
        }
        const double v = j.get<double>();
        if (v < static_cast<double>(std::numeric_limits<T>::lowest()) ||
            v > static_cast<double>(std::numeric_limits<T>::max())) {
            return ctx.Fail("integer out of range");
        }
        out = j.is_number_integer() ? static_cast<T>(j.get<long long>()) : static_cast<T>(v);
        return true;
    }
    static Json Write(const T& v) { return v; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_number()) {
            return ctx.Fail(std::string("expected a number, got ") + JsonTypeName(j));
        }
        const double v = j.get<double>();
        if (std::abs(v) > static_cast<double>(std::numeric_limits<T>::max())) {
            return ctx.Fail("number " + JsonPreview(j) + " is out of range");
        }
        out = static_cast<T>(v);
        return true;
    }
    static Json Write(const T& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& j, std::string& out, ReadContext& ctx) {
        if (!j.is_string()) {
            return ctx.Fail(std::string("expected a string, got ") + JsonTypeName(j));
        }
        out = j.get<std::string>();
        return true;
    }
    static Json Write(const std::string& v) { return v; }
};

bool ReadFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount, ReadContext& ctx);

template <>
struct FieldCodec<Vec2> {
    static bool Read(const Json& j, Vec2& out, ReadContext& ctx) {
        float v[2]{};
        if (!ReadFloats(j, v, 2, 2, ctx)) {
            return false;
        }
        out = {v[0], v[1]};
        return true;
    }
    static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};

// [x, y] (z = 0) or [x, y, z]
template <>
struct FieldCodec<Vec3> {
    static bool Read(const Json& j, Vec3& out, ReadContext& ctx) {
        float v[3]{};
        if (!ReadFloats(j, v, 2, 3, ctx)) {
            return false;
        }
        out = {v[0], v[1], v[2]};
        return true;
    }
    static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa"
template <>
struct FieldCodec<Rgba> {
    static bool Read(const Json& j, Rgba& out, ReadContext& ctx);
    static Json Write(const Rgba& v) { return Json::array({v.r, v.g, v.b, v.a}); }
};

// A number (degrees about z), [x, y, z] Euler degrees, or [x, y, z, w] quaternion.
template <>
struct FieldCodec<Quat> {
    static bool Read(const Json& j, Quat& out, ReadContext& ctx);
    static Json Write(const Quat& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};

// [[time, value], ...] or a single number (a constant curve).
template <>
struct FieldCodec<Curve> {
    static bool Read(const Json& j, Curve& out, ReadContext& ctx);
    static Json Write(const Curve& v);
};

template <DescribedEnum E>
struct FieldCodec<E> {
    static bool Read(const Json& j, E& out, ReadContext& ctx) {
        const auto entries = DescribeEnum(E{});
        if (j.is_string()) {
            for (const EnumEntry& e : entries) {
                if (j.get<std::string>() == e.name) {
                    out = static_cast<E>(e.value);
                    return true;
                }
            }
            std::string names;
            for (const EnumEntry& e : entries) {
                names += names.empty() ? "" : ", ";
                names += e.name;
            }
            return ctx.Fail("unknown value \"" + j.get<std::string>() + "\" (expected one of " + names + ")");
        }
        if (j.is_number_integer()) {
            // A number must be one of the described values: anything else is no value of E.
            const std::optional<int> number = JsonInt(j);
            for (const EnumEntry& e : entries) {
                if (number == e.value) {
                    out = static_cast<E>(e.value);
                    return true;
                }
            }
            return ctx.Fail("enumeration value " + JsonPreview(j) + " is out of range");
        }
        return ctx.Fail(std::string("expected an enumeration name, got ") + JsonTypeName(j));
    }
    static Json Write(const E& v) {
        for (const EnumEntry& e : DescribeEnum(E{})) {
            if (e.value == static_cast<int>(v)) {
                return e.name;
            }
        }
        return static_cast<int>(v);
    }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T> && !DescribedEnum<T>>> {
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_number_integer()) {
            return ctx.Fail(std::string("expected an integer enumeration value, got ") + JsonTypeName(j));
        }
        const std::optional<int> number = JsonInt(j);
        if (!number) {
            return ctx.Fail("enumeration value " + JsonPreview(j) + " is out of range");
        }
        out = static_cast<T>(*number);
        return true;
    }
    static Json Write(const T& v) { return static_cast<int>(v); }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, ReadContext& ctx) {
        if (!j.is_array()) {
            return ctx.Fail(std::string("expected an array, got ") + JsonTypeName(j));
        }
        out.clear();
        out.resize(j.size());
        const std::string field = ctx.field;
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            ok = FieldCodec<T>::Read(j[i], out[i], ctx) && ok;
        }
        ctx.field = field;
        return ok;
    }
    static Json Write(const std::vector<T>& v) {
        Json out = Json::array();
        for (const T& e : v) {
            out.push_back(FieldCodec<T>::Write(e));
        }
        return out;
    }
};

template <>
struct FieldCodec<std::vector<bool>> {
    static bool Read(const Json& j, std::vector<bool>& out, ReadContext& ctx) {
        if (!j.is_array()) {
            return ctx.Fail(std::string("expected an array, got ") + JsonTypeName(j));
        }
        out.clear();
        for (const Json& e : j) {
            bool b = false;
            if (!FieldCodec<bool>::Read(e, b, ctx)) {
                return false;
            }
            out.push_back(b);
        }
        return true;
    }
    static Json Write(const std::vector<bool>& v) {
        Json out = Json::array();
        for (bool b : v) {
            out.push_back(b);
        }
        return out;
    }
};

// A fixed array, e.g. one entry per enumeration value. Shorter data leaves the rest as it was.
template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
    static bool Read(const Json& j, std::array<T, N>& out, ReadContext& ctx) {
        if (!j.is_array() || j.size() > N) {
            return ctx.Fail("expected an array of at most " + std::to_string(N) + " entries");
        }
        const std::string field = ctx.field;
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            ok = FieldCodec<T>::Read(j[i], out[i], ctx) && ok;
        }
        ctx.field = field;
        return ok;
    }
    static Json Write(const std::array<T, N>& v) {
        Json out = Json::array();
        for (const T& e : v) {
            out.push_back(FieldCodec<T>::Write(e));
        }
        return out;
    }
};

std::string ObjectPathForWrite(const SceneObject* object);
SceneObject* OwnerObject(Component* component);
Component* FindComponentByTypeName(SceneObject& object, std::string_view typeName);
Component* FindComponentWhere(SceneObject& object, const std::function<bool(Component*)>& match);

// An object reference: "Path/From/Root"; a component reference: the same path, optionally
// followed by ":TypeName" when the object holds several components of the wanted kind; null.
template <class T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& j, Ref<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.Reset();
            return true;
        }
        if (!j.is_string()) {
            return ctx.Fail(std::string("expected a reference path (string), got ") + JsonTypeName(j));
        }
        if (!ctx.deferReference) {
            return ctx.Fail("references are not allowed here");
        }
        std::string path = j.get<std::string>();
        std::string typeName;
        if (auto colon = path.rfind(':'); colon != std::string::npos) {
            typeName = path.substr(colon + 1);
            path.resize(colon);
        }
        Ref<T>* target = &out;
        ctx.deferReference(path, ctx.field, [target, typeName](SceneObject& object) -> std::string {
            if constexpr (std::is_same_v<T, SceneObject>) {
                target->Reset(&object);
                return {};
            } else {
                T* found = nullptr;
                if (!typeName.empty()) {
                    found = dynamic_cast<T*>(FindComponentByTypeName(object, typeName));
                } else {
                    found = dynamic_cast<T*>(FindComponentWhere(
                        object, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
                }
                if (found == nullptr) {
                    return "the object has no component of the referenced kind";
                }
                target->Reset(found);
                return {};
            }
        });
        return true;
    }
    static Json Write(const Ref<T>& v) {
        if (!v) {
            return nullptr;
        }
        if constexpr (std::is_same_v<T, SceneObject>) {
            return ObjectPathForWrite(v.Get());
        } else {
            return ObjectPathForWrite(OwnerObject(v.Get()));
        }
    }
};

// Field descriptions of a record or component.
template <class Owner>
struct FieldEntry {
    std::string name;
    std::function<bool(Owner&, const Json&, ReadContext&)> read;
    std::function<Json(const Owner&)> write;
};

// An absent value reads and writes as null.
template <class T>
struct FieldCodec<std::optional<T>> {
    static bool Read(const Json& j, std::optional<T>& out, ReadContext& ctx) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        return FieldCodec<T>::Read(j, out.emplace(), ctx);
    }
    static Json Write(const std::optional<T>& v) { return v ? FieldCodec<T>::Write(*v) : Json(); }
};

// The names of a described enumeration only (numbers are refused), for fields whose values index
// tables.
template <DescribedEnum E>
struct EnumNameCodec {
    static bool Read(const Json& j, E& out, ReadContext& ctx) {
        if (!j.is_string()) {
            return ctx.Fail(std::string("expected a name, got ") + JsonTypeName(j));
        }
        return FieldCodec<E>::Read(j, out, ctx);
    }
    static Json Write(const E& v) { return FieldCodec<E>::Write(v); }
};

std::string JoinFieldPath(const std::string& base, const std::string& key);
std::string NumberText(double value);
std::string AlternativesText(const std::vector<std::string>& names); // "a, b or c"

// How a record reads from an object: its fields, which of them must be present, the checks on
// their values, rules over the whole record, and the kinds of entry it can be. Fields missing from
// the data keep the value the record starts with.
template <class T>
class Fields {
public:
    struct Entry {
        std::string name;
        std::function<bool(T&, const Json&, ReadContext&)> read;
        // Empty: the field is read, never written. A discarded value leaves the field out.
        std::function<Json(const T&)> write;
        bool required = false;
        std::optional<Json> quietValue; // written only when the value differs from this
        std::vector<std::pair<std::function<bool(const Json&)>, std::string>> checks;
    };
    // One kind of entry, picked when the data holds its key (a kind with no key is picked when
    // the data holds none of the others): its own fields, and the defaults it starts from.
    struct KindEntry {
        std::string key;
        int tag = 0;
        std::function<void(T&)> prepare;
        std::shared_ptr<Fields<T>> fields;
    };

    template <class M, class C>
    Fields& Field(std::string name, M C::*member) {
        return Field(std::move(name), member, FieldCodec<M>{});
    }

    // A field read and written by `Codec` instead of the member type's own codec.
    template <class M, class C, class Codec>
    Fields& Field(std::string name, M C::*member, Codec) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the record or a base");
        std::function<Json(const T&)> write;
        if constexpr (requires(const M& v) { Codec::Write(v); }) {
            write = [member](const T& owner) { return Codec::Write(static_cast<const C&>(owner).*member); };
        }
        return Custom(
            std::move(name),
            [member](T& owner, const Json& j, ReadContext& ctx) {
                return Codec::Read(j, static_cast<C&>(owner).*member, ctx);
            },
            std::move(write));
    }

    // A field that sets more of the record than one member.
    Fields& Custom(std::string name, std::function<bool(T&, const Json&, ReadContext&)> read,
                   std::function<Json(const T&)> write = {}) {
        m_entries.push_back({std::move(name), std::move(read), std::move(write), false, {}, {}});
        return *this;
    }

    // The last field described must be present.
    Fields& Required() {
        m_entries.back().required = true;
        return *this;
    }

    // The last field is written only when it differs from a fresh record's.
    Fields& Quiet() {
        static const T fresh{};
        m_entries.back().quietValue = m_entries.back().write(fresh);
        return *this;
    }

    // The last field's value, once read, must satisfy `holds`; else `problem` is reported. The
    // number checks pass values that are not numbers (null for an absent optional value).
    Fields& Check(std::function<bool(const Json&)> holds, std::string problem) {
        m_entries.back().checks.emplace_back(std::move(holds), std::move(problem));
        return *this;
    }
    Fields& AtLeast(double min) {
        return Check([min](const Json& j) { return !j.is_number() || j.get<double>() >= min; },
                     "must be " + NumberText(min) + " or more");
    }
    Fields& Below(double max) {
        return Check([max](const Json& j) { return !j.is_number() || j.get<double>() < max; },
                     "must be below " + NumberText(max));
    }
    Fields& Within(double min, double max) {
        return Check(
            [min, max](const Json& j) {
                return !j.is_number() || (j.get<double>() >= min && j.get<double>() <= max);
            },
            "must be " + NumberText(min) + " to " + NumberText(max));
    }
    Fields& NotEmpty() {
        return Check([](const Json& j) { return !j.empty() && j != ""; }, "must not be empty");
    }

    // A rule over the whole record, checked once its fields read well: the problem, or "".
    Fields& Rule(std::function<std::string(const T&)> rule) {
        m_rules.push_back(std::move(rule));
        return *this;
    }

    // The record is one of several kinds, held in `tag`; `noun` names an entry in problems
    // ("an input event").
    template <class M, class C>
    Fields& KindBy(M C::*tag, std::string noun) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the record or a base");
        m_setTag = [tag](T& owner, int value) { static_cast<C&>(owner).*tag = static_cast<M>(value); };
        m_getTag = [tag](const T& owner) { return static_cast<int>(static_cast<const C&>(owner).*tag); };
        m_noun = std::move(noun);
        return *this;
    }
    template <class V>
    Fields& Kind(std::string key, V tag, const std::function<void(Fields&)>& describe,
                 std::function<void(T&)> prepare = {}) {
        auto fields = std::make_shared<Fields<T>>();
        describe(*fields);
        m_kinds.push_back({std::move(key), static_cast<int>(tag), std::move(prepare), std::move(fields)});
        return *this;
    }

    const std::vector<Entry>& Entries() const { return m_entries; }

    bool Read(const Json& j, T& out, ReadContext& ctx) const {
        if (!j.is_object()) {
            return ctx.Fail(std::string("expected an object, got ") + JsonTypeName(j));
        }
        const KindEntry* kind = nullptr;
        if (!m_kinds.empty()) {
            kind = PickKind(j);
            if (kind == nullptr) {
                std::vector<std::string> keys;
                for (const KindEntry& k : m_kinds) {
                    keys.push_back(k.key);
                }
                return ctx.Fail("not " + m_noun + " (expected " + AlternativesText(keys) + ")");
            }
            m_setTag(out, kind->tag);
            if (kind->prepare) {
                kind->prepare(out);
            }
        }
        const std::string base = ctx.field;
        bool ok = true;
        for (const auto& [key, value] : j.items()) {
            const Entry* entry = Find(key);
            if (entry == nullptr && kind != nullptr) {
                entry = kind->fields->Find(key);
            }
            ctx.field = JoinFieldPath(base, key);
            if (entry == nullptr) {
                ok = ctx.Fail(kind != nullptr && !kind->key.empty()
                                  ? "unknown field for a \"" + kind->key + "\" entry"
                                  : "unknown field") &&
                     ok;
                continue;
            }
            ok = ReadEntry(*entry, value, out, ctx) && ok;
        }
        ok = ReportMissing(j, base, ctx) && (kind == nullptr || kind->fields->ReportMissing(j, base, ctx)) &&
             ok;
        ctx.field = base;
        if (ok) {
            ok = ApplyRules(out, ctx) && (kind == nullptr || kind->fields->ApplyRules(out, ctx));
        }
        return ok;
    }

    Json Write(const T& v) const {
        Json out = Json::object();
        WriteEntries(v, out);
        if (m_getTag) {
            for (const KindEntry& k : m_kinds) {
                if (k.tag == m_getTag(v)) {
                    k.fields->WriteEntries(v, out);
                    break;
                }
            }
        }
        return out;
    }

private:
    const Entry* Find(const std::string& key) const {
        for (const Entry& e : m_entries) {
            if (e.name == key) {
                return &e;
            }
        }
        return nullptr;
    }

    const KindEntry* PickKind(const Json& j) const {
        for (const KindEntry& k : m_kinds) {
            if (!k.key.empty() && j.contains(k.key)) {
                return &k;
            }
        }
        for (const KindEntry& k : m_kinds) {
            if (k.key.empty()) {
                return &k;
            }
        }
        return nullptr;
    }

    static bool ReadEntry(const Entry& entry, const Json& value, T& out, ReadContext& ctx) {
        if (!entry.read(out, value, ctx)) {
            return false;
        }
        for (const auto& [holds, problem] : entry.checks) {
            if (!holds(value)) {
                return ctx.Fail(problem);
            }
        }
        return true;
    }

    bool ReportMissing(const Json& j, const std::string& base, ReadContext& ctx) const {
        bool ok = true;
        for (const Entry& e : m_entries) {
            if (e.required && !j.contains(e.name)) {
                ctx.field = JoinFieldPath(base, e.name);
                ok = ctx.Fail("required field missing") && ok;
            }
        }
        ctx.field = base;
        return ok;
    }

    bool ApplyRules(const T& out, ReadContext& ctx) const {
        bool ok = true;
        for (const auto& rule : m_rules) {
            if (std::string problem = rule(out); !problem.empty()) {
                ok = ctx.Fail(std::move(problem)) && ok;
            }
        }
        return ok;
    }

    void WriteEntries(const T& v, Json& out) const {
        for (const Entry& e : m_entries) {
            if (!e.write) {
                continue;
            }
            Json value = e.write(v);
            if (!value.is_discarded() && !(e.quietValue && value == *e.quietValue)) {
                out[e.name] = std::move(value);
            }
        }
    }

    std::vector<Entry> m_entries;
    std::vector<std::function<std::string(const T&)>> m_rules;
    std::vector<KindEntry> m_kinds;
    std::function<void(T&, int)> m_setTag;
    std::function<int(const T&)> m_getTag;
    std::string m_noun;
};

template <DescribedRecord T>
struct FieldCodec<T> {
    static const Fields<T>& Description() {
        static const Fields<T> fields = [] {
            Fields<T> f;
            T::Describe(f);
            return f;
        }();
        return fields;
    }
    static bool Read(const Json& j, T& out, ReadContext& ctx) { return Description().Read(j, out, ctx); }
    static Json Write(const T& v) { return Description().Write(v); }
};

} // namespace varo
