#pragma once

#include <array>
#include <cmath>
#include <concepts>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Curve.h"
#include "platform/Math.h"
#include "platform/Ref.h"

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
    std::function<void(const std::string& path, const std::string& field, std::function<std::string(SceneObject&)> assign)>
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
concept DescribedRecord = std::is_class_v<T> && requires(Fields<T>& f) { T::Describe(f); };

template <class T, class = void>
struct FieldCodec; // Read(const Json&, T&, ReadContext&) -> bool, Write(const T&) -> Json

const char* JsonTypeName(const Json& j);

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
        if (!j.is_number_integer() && !(j.is_number_float() && std::floor(j.get<double>()) == j.get<double>())) {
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
        out = static_cast<T>(j.get<double>());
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
            out = static_cast<E>(j.get<int>());
            return true;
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
        out = static_cast<T>(j.get<int>());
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
                    found = dynamic_cast<T*>(
                        FindComponentWhere(object, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }));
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

template <class T>
class Fields {
public:
    template <class M, class C>
    Fields& Field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member must belong to the record or a base");
        m_entries.push_back({std::move(name),
                             [member](T& owner, const Json& j, ReadContext& ctx) {
                                 return FieldCodec<M>::Read(j, static_cast<C&>(owner).*member, ctx);
                             },
                             [member](const T& owner) { return FieldCodec<M>::Write(static_cast<const C&>(owner).*member); }});
        return *this;
    }
    const std::vector<FieldEntry<T>>& Entries() const { return m_entries; }

private:
    std::vector<FieldEntry<T>> m_entries;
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
    static bool Read(const Json& j, T& out, ReadContext& ctx) {
        if (!j.is_object()) {
            return ctx.Fail(std::string("expected an object, got ") + JsonTypeName(j));
        }
        const auto& entries = Description().Entries();
        const std::string field = ctx.field;
        bool ok = true;
        for (const auto& [key, value] : j.items()) {
            const FieldEntry<T>* entry = nullptr;
            for (const auto& e : entries) {
                if (e.name == key) {
                    entry = &e;
                }
            }
            ctx.field = field + "." + key;
            if (entry == nullptr) {
                ok = ctx.Fail("unknown field") && ok;
                continue;
            }
            ok = entry->read(out, value, ctx) && ok;
        }
        ctx.field = field;
        return ok;
    }
    static Json Write(const T& v) {
        Json out = Json::object();
        for (const auto& e : Description().Entries()) {
            out[e.name] = e.write(v);
        }
        return out;
    }
};

} // namespace varo
