#include "platform/input/InputEvent.h"

#include "platform/input/InputMap.h"
#include "platform/input/Key.h"

#include <optional>

namespace varo {

namespace {

Json Pair(Vec2 v) {
    return Json::array({v.x, v.y});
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
        j["phase"] = FieldCodec<TouchPhase>::Write(e.phase);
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

namespace {

// A key by name, kept as its number.
struct KeyCodeCodec {
    static bool Read(const Json& j, int& out, ReadContext& ctx) {
        auto key = j.is_string() ? KeyFromName(j.get<std::string>()) : std::nullopt;
        if (!key) {
            return ctx.Fail("unknown key " + j.dump());
        }
        out = static_cast<int>(*key);
        return true;
    }
};

// A pad button by name or number.
struct PadButtonCodec {
    static bool Read(const Json& j, int& out, ReadContext& ctx) {
        std::optional<int> button;
        if (j.is_string()) {
            button = PadButtonFromName(j.get<std::string>());
        } else if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < kPadButtonCount) {
            button = j.get<int>();
        }
        if (!button) {
            return ctx.Fail("unknown pad button " + j.dump());
        }
        out = *button;
        return true;
    }
};

struct PadAxisCodeCodec {
    static bool Read(const Json& j, int& out, ReadContext& ctx) {
        PadAxis axis = PadAxis::LeftX;
        if (!EnumNameCodec<PadAxis>::Read(j, axis, ctx)) {
            return false;
        }
        out = static_cast<int>(axis);
        return true;
    }
};

bool ReadDelta(TimedInputEvent& e, const Json& j, ReadContext& ctx) {
    e.hasDelta = true;
    return FieldCodec<Vec2>::Read(j, e.delta, ctx);
}

// A number holds the axis; null gives it back to its controls.
bool ReadAxisValue(TimedInputEvent& e, const Json& j, ReadContext& ctx) {
    if (!j.is_null() && !j.is_number()) {
        return ctx.Fail("expected a number, or null to release the axis");
    }
    e.release = j.is_null();
    e.value = e.release ? 0.0f : j.get<float>();
    return true;
}

Fields<TimedInputEvent>& PadSlot(Fields<TimedInputEvent>& k) {
    return k.Field("pad", &InputEvent::pad).Within(0, 15);
}

Fields<TimedInputEvent>& Down(Fields<TimedInputEvent>& k, const char* name = "down") {
    return k.Field(name, &InputEvent::down).Required();
}

} // namespace

void TimedInputEvent::Describe(Fields<TimedInputEvent>& f) {
    using Type = InputEvent::Type;
    using K = Fields<TimedInputEvent>;
    f.Field("frame", &TimedInputEvent::frame)
        .Required()
        .AtLeast(0)
        .KindBy(&InputEvent::type, "an input event")
        .Kind("key", Type::Key, [](K& k) { Down(k.Field("key", &InputEvent::code, KeyCodeCodec{})); })
        .Kind("mouseButton", Type::MouseButton,
              [](K& k) {
                  Down(k.Field("mouseButton", &InputEvent::code).Within(0, kMouseButtonCount - 1))
                      .Field("fromTouch", &InputEvent::fromTouch);
              })
        .Kind("pointer", Type::Pointer,
              [](K& k) {
                  k.Field("pointer", &InputEvent::position)
                      .Custom("delta", ReadDelta)
                      .Field("fromTouch", &InputEvent::fromTouch);
              })
        .Kind("wheel", Type::Wheel, [](K& k) { k.Field("wheel", &InputEvent::position); })
        .Kind("connected", Type::PadConnection,
              [](K& k) { PadSlot(Down(k, "connected")).Field("name", &InputEvent::name); })
        .Kind("padButton", Type::PadButton,
              [](K& k) { Down(PadSlot(k.Field("padButton", &InputEvent::code, PadButtonCodec{}))); })
        .Kind("padAxis", Type::PadAxis,
              [](K& k) {
                  PadSlot(k.Field("padAxis", &InputEvent::code, PadAxisCodeCodec{}))
                      .Field("value", &InputEvent::value)
                      .Required();
              })
        .Kind("touch", Type::Touch,
              [](K& k) {
                  // A finger that stays put sends no event: the devices make the stationary phase.
                  k.Field("touch", &InputEvent::code)
                      .Field("phase", &InputEvent::phase, EnumNameCodec<TouchPhase>{})
                      .Required()
                      .Check([](const Json& j) { return j != "Stationary"; },
                             "expected \"Began\", \"Moved\", \"Ended\" or \"Canceled\"")
                      .Field("position", &InputEvent::position)
                      .Required();
              })
        .Kind("button", Type::VirtualButton, [](K& k) { Down(k.Field("button", &InputEvent::name).NotEmpty()); })
        .Kind("axis", Type::VirtualAxis, [](K& k) {
            k.Field("axis", &InputEvent::name).NotEmpty().Custom("value", ReadAxisValue).Required();
        });
}

} // namespace varo
