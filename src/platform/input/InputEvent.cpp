#include "platform/input/InputEvent.h"

#include "platform/input/InputMap.h"
#include "platform/input/Key.h"

#include <initializer_list>

namespace varo {

namespace {

Json Pair(Vec2 v) {
    return Json::array({v.x, v.y});
}

bool ReadPair(const Json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) {
        return false;
    }
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
}

std::string_view PhaseName(TouchPhase phase) {
    for (const EnumEntry& e : DescribeEnum(TouchPhase{})) {
        if (e.value == static_cast<int>(phase)) {
            return e.name;
        }
    }
    return "Began";
}

std::optional<TouchPhase> PhaseFromName(std::string_view name) {
    for (const EnumEntry& e : DescribeEnum(TouchPhase{})) {
        if (name == e.name) {
            return static_cast<TouchPhase>(e.value);
        }
    }
    return std::nullopt;
}

} // namespace

Json InputEventToJson(const InputEvent& e, std::int64_t frame) {
    Json j = Json::object();
    j["frame"] = frame;
    switch (e.type) {
    case InputEvent::Type::Key:
        j["key"] = NameOf(static_cast<Key>(e.code));
        j["down"] = e.down;
        break;
    case InputEvent::Type::MouseButton:
        j["mouseButton"] = e.code;
        j["down"] = e.down;
        if (e.fromTouch) {
            j["fromTouch"] = true;
        }
        break;
    case InputEvent::Type::Pointer:
        j["pointer"] = Pair(e.position);
        if (e.hasDelta) {
            j["delta"] = Pair(e.delta);
        }
        if (e.fromTouch) {
            j["fromTouch"] = true;
        }
        break;
    case InputEvent::Type::Wheel:
        j["wheel"] = Pair(e.position);
        break;
    case InputEvent::Type::PadConnection:
        j["pad"] = e.pad;
        j["connected"] = e.down;
        if (!e.name.empty()) {
            j["name"] = e.name;
        }
        break;
    case InputEvent::Type::PadButton:
        j["pad"] = e.pad;
        j["padButton"] = PadButtonName(e.code);
        j["down"] = e.down;
        break;
    case InputEvent::Type::PadAxis:
        j["pad"] = e.pad;
        j["padAxis"] = PadAxisName(static_cast<PadAxis>(e.code));
        j["value"] = e.value;
        break;
    case InputEvent::Type::Touch:
        j["touch"] = e.code;
        j["phase"] = PhaseName(e.phase);
        j["position"] = Pair(e.position);
        break;
    case InputEvent::Type::VirtualButton:
        j["button"] = e.name;
        j["down"] = e.down;
        break;
    case InputEvent::Type::VirtualAxis:
        j["axis"] = e.name;
        j["value"] = e.release ? Json(nullptr) : Json(e.value);
        break;
    }
    return j;
}

std::optional<InputEvent> InputEventFromJson(const Json& j, std::int64_t& frame, std::string& error) {
    if (!j.is_object()) {
        error = "expected an object";
        return std::nullopt;
    }
    if (!j.contains("frame") || !j["frame"].is_number_integer() || j["frame"].get<std::int64_t>() < 0) {
        error = "expected \"frame\": a whole number of 0 or more";
        return std::nullopt;
    }
    frame = j["frame"].get<std::int64_t>();

    InputEvent e;
    auto only = [&](std::initializer_list<const char*> allowed) {
        for (const auto& [key, value] : j.items()) {
            bool known = key == "frame";
            for (const char* a : allowed) {
                known = known || key == a;
            }
            if (!known) {
                error = "unknown field \"" + key + "\"";
                return false;
            }
        }
        return true;
    };
    auto readDown = [&](const char* field = "down") {
        if (!j.contains(field) || !j[field].is_boolean()) {
            error = std::string("expected \"") + field + "\": true or false";
            return false;
        }
        e.down = j[field].get<bool>();
        return true;
    };
    auto readFromTouch = [&] {
        if (!j.contains("fromTouch")) {
            return true;
        }
        if (!j["fromTouch"].is_boolean()) {
            error = "expected \"fromTouch\": true or false";
            return false;
        }
        e.fromTouch = j["fromTouch"].get<bool>();
        return true;
    };
    auto readPad = [&] {
        e.pad = 0;
        if (j.contains("pad")) {
            if (!j["pad"].is_number_integer() || j["pad"].get<int>() < 0 || j["pad"].get<int>() > 15) {
                error = "expected \"pad\": a pad slot 0..15";
                return false;
            }
            e.pad = j["pad"].get<int>();
        }
        return true;
    };

    if (j.contains("key")) {
        e.type = InputEvent::Type::Key;
        auto key = j["key"].is_string() ? KeyFromName(j["key"].get<std::string>()) : std::nullopt;
        if (!key) {
            error = "unknown key " + j["key"].dump();
            return std::nullopt;
        }
        e.code = static_cast<int>(*key);
        if (!only({"key", "down"}) || !readDown()) {
            return std::nullopt;
        }
    } else if (j.contains("mouseButton")) {
        e.type = InputEvent::Type::MouseButton;
        const Json& b = j["mouseButton"];
        if (!b.is_number_integer() || b.get<int>() < 0 || b.get<int>() >= kMouseButtonCount) {
            error = "expected \"mouseButton\": 0..6";
            return std::nullopt;
        }
        e.code = b.get<int>();
        if (!only({"mouseButton", "down", "fromTouch"}) || !readDown() || !readFromTouch()) {
            return std::nullopt;
        }
    } else if (j.contains("pointer")) {
        e.type = InputEvent::Type::Pointer;
        if (!only({"pointer", "delta", "fromTouch"}) || !readFromTouch() ||
            !ReadPair(j["pointer"], e.position)) {
            error = error.empty() ? "expected \"pointer\": [x, y]" : error;
            return std::nullopt;
        }
        if (j.contains("delta")) {
            if (!ReadPair(j["delta"], e.delta)) {
                error = "expected \"delta\": [dx, dy]";
                return std::nullopt;
            }
            e.hasDelta = true;
        }
    } else if (j.contains("wheel")) {
        e.type = InputEvent::Type::Wheel;
        if (!only({"wheel"}) || !ReadPair(j["wheel"], e.position)) {
            error = error.empty() ? "expected \"wheel\": [x, y]" : error;
            return std::nullopt;
        }
    } else if (j.contains("connected")) {
        e.type = InputEvent::Type::PadConnection;
        if (!only({"pad", "connected", "name"}) || !readPad() || !readDown("connected")) {
            return std::nullopt;
        }
        if (j.contains("name")) {
            if (!j["name"].is_string()) {
                error = "expected \"name\": text";
                return std::nullopt;
            }
            e.name = j["name"].get<std::string>();
        }
    } else if (j.contains("padButton")) {
        e.type = InputEvent::Type::PadButton;
        const Json& b = j["padButton"];
        std::optional<int> button;
        if (b.is_string()) {
            button = PadButtonFromName(b.get<std::string>());
        } else if (b.is_number_integer() && b.get<int>() >= 0 && b.get<int>() < kPadButtonCount) {
            button = b.get<int>();
        }
        if (!button) {
            error = "unknown pad button " + b.dump();
            return std::nullopt;
        }
        e.code = *button;
        if (!only({"pad", "padButton", "down"}) || !readPad() || !readDown()) {
            return std::nullopt;
        }
    } else if (j.contains("padAxis")) {
        e.type = InputEvent::Type::PadAxis;
        auto axis =
            j["padAxis"].is_string() ? PadAxisFromName(j["padAxis"].get<std::string>()) : std::nullopt;
        if (!axis) {
            error = "unknown pad axis " + j["padAxis"].dump();
            return std::nullopt;
        }
        e.code = static_cast<int>(*axis);
        if (!only({"pad", "padAxis", "value"}) || !readPad()) {
            return std::nullopt;
        }
        if (!j.contains("value") || !j["value"].is_number()) {
            error = "expected \"value\": a number";
            return std::nullopt;
        }
        e.value = j["value"].get<float>();
    } else if (j.contains("touch")) {
        e.type = InputEvent::Type::Touch;
        if (!only({"touch", "phase", "position"})) {
            return std::nullopt;
        }
        if (!j["touch"].is_number_integer()) {
            error = "expected \"touch\": a finger number";
            return std::nullopt;
        }
        e.code = j["touch"].get<int>();
        auto phase = j.contains("phase") && j["phase"].is_string()
                         ? PhaseFromName(j["phase"].get<std::string>())
                         : std::nullopt;
        if (!phase || *phase == TouchPhase::Stationary) {
            error = "expected \"phase\": \"Began\", \"Moved\", \"Ended\" or \"Canceled\"";
            return std::nullopt;
        }
        e.phase = *phase;
        if (!j.contains("position") || !ReadPair(j["position"], e.position)) {
            error = "expected \"position\": [x, y]";
            return std::nullopt;
        }
    } else if (j.contains("button")) {
        e.type = InputEvent::Type::VirtualButton;
        if (!j["button"].is_string() || j["button"].get<std::string>().empty()) {
            error = "expected \"button\": a button name";
            return std::nullopt;
        }
        e.name = j["button"].get<std::string>();
        if (!only({"button", "down"}) || !readDown()) {
            return std::nullopt;
        }
    } else if (j.contains("axis")) {
        e.type = InputEvent::Type::VirtualAxis;
        if (!j["axis"].is_string() || j["axis"].get<std::string>().empty()) {
            error = "expected \"axis\": an axis name";
            return std::nullopt;
        }
        e.name = j["axis"].get<std::string>();
        if (!only({"axis", "value"})) {
            return std::nullopt;
        }
        if (!j.contains("value") || !(j["value"].is_number() || j["value"].is_null())) {
            error = "expected \"value\": a number, or null to release the axis";
            return std::nullopt;
        }
        e.release = j["value"].is_null();
        e.value = e.release ? 0.0f : j["value"].get<float>();
    } else {
        error =
            "not an input event (expected key, mouseButton, pointer, wheel, connected, padButton, padAxis, "
            "touch, button or axis)";
        return std::nullopt;
    }
    return e;
}

} // namespace varo
