/*
 * Turns JSON values into colours, rotations and curves, and builds the texts that describe load
 * problems. A reader parses into locals and assigns its output only once the whole value is good,
 * while ReadFloats, the shared array reader, writes straight into its caller's buffer. Failures go
 * through ReadContext::Fail, which stamps the message with the file, object path and field held in
 * the context at that moment, so callers set those before reading. The last functions let the
 * header's reference codec work with objects and components it only forward-declares.
 */
#include "platform/FieldCodec.h"

#include "platform/Component.h"
#include "platform/SceneObject.h"

#include <cstdio>

namespace varo {

// Empty parts are left out, and the field's separator depends on whether an object came before it:
// a.json: object "Root/Door", field "speed": must be 0 or more.
std::string LoadProblem::Text() const {
    std::string out = file;
    if (!objectPath.empty()) {
        out += ": object \"" + objectPath + "\"";
    }
    if (!field.empty()) {
        out += (objectPath.empty() ? ": field \"" : ", field \"") + field + "\"";
    }
    out += ": " + message;
    return out;
}

// The result is false in every case, so a reader can report and give up in one return statement.
// With no problem list set, the message is dropped but the read still fails.
bool ReadContext::Fail(std::string message) {
    if (problems) {
        problems->push_back({file, objectPath, field, std::move(message)});
    }
    return false;
}

// The words carry their own article because callers append them directly after "got ".
const char* JsonTypeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "an unsupported value";
    }
}

std::string JoinFieldPath(const std::string& base, const std::string& key) {
    return base.empty() ? key : base + "." + key;
}

// %g keeps six significant digits and drops trailing zeros: 0.50 gives "0.5", 1234567 gives
// "1.23457e+06".
std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string AlternativesText(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // The last name is tested by i + 1 == size, so two names give "a or b" and three give "a,
        // b or c".
        out += i == 0 ? "" : i + 1 == names.size() ? " or " : ", ";
        out += names[i];
    }
    return out;
}

// Elements past the array's length keep what the caller put there, which is how optional trailing
// values get their defaults. A failure midway leaves the earlier elements written.
bool ReadFloats(const Json& j, float* out, std::size_t minCount, std::size_t maxCount, ReadContext& ctx) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        const std::string want = minCount == maxCount
                                     ? std::to_string(minCount)
                                     : std::to_string(minCount) + " to " + std::to_string(maxCount);
        const std::string got = j.is_array() ? "an array of " + std::to_string(j.size()) : JsonTypeName(j);
        return ctx.Fail("expected an array of " + want + " numbers, got " + got);
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            return ctx.Fail("expected numbers in the array, got " + std::string(JsonTypeName(j[i])));
        }
        if (!FieldCodec<float>::Read(j[i], out[i], ctx)) {
            return false;
        }
    }
    return true;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}
} // namespace

bool FieldCodec<Rgba>::Read(const Json& j, Rgba& out, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
            return ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
        }
        float channels[4] = {1, 1, 1, 1};
        // Each step takes one digit pair after the '#': "#ff8000" visits i = 0, 2, 4 and gives 1,
        // 128/255 and 0, leaving alpha at its preset 1.
        for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
            const int hi = HexDigit(s[i + 1]);
            const int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
            if (hi < 0 || lo < 0) {
                return ctx.Fail("bad hexadecimal digit in colour \"" + s + "\"");
            }
            channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {channels[0], channels[1], channels[2], channels[3]};
        return true;
    }
    float v[4] = {1, 1, 1, 1};
    if (!ReadFloats(j, v, 3, 4, ctx)) {
        return false;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

bool FieldCodec<Quat>::Read(const Json& j, Quat& out, ReadContext& ctx) {
    if (j.is_number()) {
        float degrees = 0.0f;
        if (!FieldCodec<float>::Read(j, degrees, ctx)) {
            return false;
        }
        out = Quat::Euler(0.0f, 0.0f, degrees);
        return true;
    }
    float v[4]{};
    if (!ReadFloats(j, v, 3, 4, ctx)) {
        return false;
    }
    // The element count alone picks the meaning: three are Euler angles, four are quaternion
    // components, normalized because hand-written ones are rarely exactly unit length.
    out = j.size() == 3 ? Quat::Euler(v[0], v[1], v[2]) : Quat{v[0], v[1], v[2], v[3]}.Normalized();
    return true;
}

bool FieldCodec<Curve>::Read(const Json& j, Curve& out, ReadContext& ctx) {
    if (j.is_number()) {
        float value = 0.0f;
        if (!FieldCodec<float>::Read(j, value, ctx)) {
            return false;
        }
        out = Curve::Constant(value);
        return true;
    }
    if (!j.is_array()) {
        return ctx.Fail("expected a curve: [[time, value], ...] or a number");
    }
    std::vector<CurveKey> keys;
    for (const Json& k : j) {
        float v[2]{};
        if (!ReadFloats(k, v, 2, 2, ctx)) {
            return false;
        }
        keys.push_back({v[0], v[1]});
    }
    out = Curve(std::move(keys));
    return true;
}

// A constant curve is also written as key pairs, never as the single number that Read accepts.
Json FieldCodec<Curve>::Write(const Curve& v) {
    Json out = Json::array();
    for (const CurveKey& k : v.Keys()) {
        out.push_back(Json::array({k.time, k.value}));
    }
    return out;
}

std::string ObjectPathForWrite(const SceneObject* object) {
    return object ? object->Path() : std::string();
}

SceneObject* OwnerObject(Component* component) {
    return component ? &component->Object() : nullptr;
}

Component* FindComponentByTypeName(SceneObject& object, std::string_view typeName) {
    return object.GetComponent(typeName);
}

// Returns the first match in the object's component order, passing over components already marked
// destroyed but still in the list.
Component* FindComponentWhere(SceneObject& object, const std::function<bool(Component*)>& match) {
    for (const auto& c : object.Components()) {
        if (!c->IsDestroyed() && match(c.get())) {
            return c.get();
        }
    }
    return nullptr;
}

} // namespace varo
