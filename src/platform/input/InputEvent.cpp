/*
 * Converts input events to and from the JSON entries of a timeline. TimedInputEvent::Describe
 * holds one field list for both directions: the kind chosen for an entry sets the event's type and
 * decides which members it fills. Small codecs turn key, pad button and pad axis names into the
 * plain integer kept in `code`, and report a value they cannot place through the ReadContext.
 * InputEventToJson pairs a bare event with its frame and writes it through the same list.
 */
#include "platform/input/InputEvent.h"

#include "platform/input/InputMap.h"
#include "platform/input/Key.h"

#include <optional>

namespace varo {

namespace {

// A key by name, kept as its number.
struct KeyCodeCodec {
    static bool Read(const Json& j, int& out, ReadContext& ctx) {
        auto key = j.is_string() ? KeyFromName(j.get<std::string>()) : std::nullopt;
        if (!key) {
            return ctx.Fail("unknown key " + JsonPreview(j));
        }
        out = static_cast<int>(*key);
        return true;
    }
    static Json Write(const int& v) { return std::string(NameOf(static_cast<Key>(v))); }
};

// A pad button by name or number.
struct PadButtonCodec {
    static bool Read(const Json& j, int& out, ReadContext& ctx) {
        std::optional<int> button;
        if (j.is_string()) {
            // Strings may also hold digits, so "A" and "0" both give 0, and "7" reads like the
            // number 7.
            button = PadButtonFromName(j.get<std::string>());
        } else if (j.is_number_integer() && j.get<long long>() >= 0 && j.get<long long>() < kPadButtonCount) {
            // The range is tested at full width before this cast, so a huge number is refused
            // instead of wrapping into 0..19.
            button = static_cast<int>(j.get<long long>());
        }
        if (!button) {
            return ctx.Fail("unknown pad button " + JsonPreview(j));
        }
        out = *button;
        return true;
    }
    static Json Write(const int& v) { return PadButtonName(v); }
};

// Checks the name against the PadAxis list, then stores the enum's number, because `code` is an
// int shared by several event types. On failure `out` keeps its old value.
struct PadAxisCodeCodec {
    static bool Read(const Json& j, int& out, ReadContext& ctx) {
        PadAxis axis = PadAxis::LeftX;
        if (!EnumNameCodec<PadAxis>::Read(j, axis, ctx)) {
            return false;
        }
        out = static_cast<int>(axis);
        return true;
    }
    static Json Write(const int& v) { return std::string(PadAxisName(static_cast<PadAxis>(v))); }
};

// Without a delta the pointer moves from its last position.
bool ReadDelta(TimedInputEvent& e, const Json& j, ReadContext& ctx) {
    // Recorded separately from the vector, because an explicit [0, 0] means no movement while a
    // missing delta means measuring from the last position.
    e.hasDelta = true;
    return FieldCodec<Vec2>::Read(j, e.delta, ctx);
}

Json WriteDelta(const TimedInputEvent& e) {
    // Without a delta this gives a discarded value. Writing [0, 0] instead would read back as a
    // given delta.
    return e.hasDelta ? FieldCodec<Vec2>::Write(e.delta) : Json(Json::value_t::discarded);
}

// A number holds the axis; null gives it back to its controls.
bool ReadAxisValue(TimedInputEvent& e, const Json& j, ReadContext& ctx) {
    if (!j.is_null() && !j.is_number()) {
        return ctx.Fail("expected a number, or null to release the axis");
    }
    // `release` tells null apart from a real 0: null gives release with value 0, while 0 holds the
    // axis at 0.
    e.release = j.is_null();
    e.value = e.release ? 0.0f : j.get<float>();
    return true;
}

Json WriteAxisValue(const TimedInputEvent& e) {
    return e.release ? Json(nullptr) : Json(e.value);
}

// Returns the field list so the caller can go on chaining. The limit applies to "pad", the field
// just added, and allows 0..15.
Fields<TimedInputEvent>& PadSlot(Fields<TimedInputEvent>& k) {
    return k.Field("pad", &InputEvent::pad).Within(0, kPadSlotCount - 1);
}

// `name` is the JSON key only; the value lands in `down` either way. Pad connections pass
// "connected" here.
Fields<TimedInputEvent>& Down(Fields<TimedInputEvent>& k, const char* name = "down") {
    return k.Field(name, &InputEvent::down).Required();
}

} // namespace

// Modifiers such as Required, Within and Check act on the field added last, so their place in a
// chain matters. The helpers that take `k` add a field of their own, and whatever follows them
// applies to that field.
void TimedInputEvent::Describe(Fields<TimedInputEvent>& f) {
    using Type = InputEvent::Type;
    using K = Fields<TimedInputEvent>;
    // TimelineFrame has to wrap the list while "frame" is still the last field, or its check would
    // land on another one. It accepts 0 to 2160000 and refuses 2160001.
    TimelineFrame(f.Field("frame", &TimedInputEvent::frame).Required())
        .KindBy(&InputEvent::type, "an input event")
        .Kind("key", Type::Key, [](K& k) { Down(k.Field("key", &InputEvent::code, KeyCodeCodec{})); })
        .Kind("mouseButton", Type::MouseButton,
              [](K& k) {
                  // Within comes before Down adds its field, so the 0..6 limit stays on the button
                  // number.
                  Down(k.Field("mouseButton", &InputEvent::code).Within(0, kMouseButtonCount - 1))
                      .Field("fromTouch", &InputEvent::fromTouch)
                      .Quiet();
              })
        .Kind("pointer", Type::Pointer,
              [](K& k) {
                  k.Field("pointer", &InputEvent::position)
                      .Custom("delta", ReadDelta, WriteDelta)
                      .Field("fromTouch", &InputEvent::fromTouch)
                      .Quiet();
              })
        .Kind("wheel", Type::Wheel, [](K& k) { k.Field("wheel", &InputEvent::position); })
        .Kind("connected", Type::PadConnection,
              [](K& k) { PadSlot(Down(k, "connected")).Field("name", &InputEvent::name).Quiet(); })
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
                      .Within(0, kMaxTouches - 1)
                      .Field("phase", &InputEvent::phase, EnumNameCodec<TouchPhase>{})
                      .Required()
                      .Check([](const Json& j) { return j != "Stationary"; },
                             "expected \"Began\", \"Moved\", \"Ended\" or \"Canceled\"")
                      .Field("position", &InputEvent::position)
                      .Required();
              })
        .Kind("button", Type::VirtualButton,
              [](K& k) { Down(k.Field("button", &InputEvent::name).NotEmpty()); })
        .Kind("axis", Type::VirtualAxis, [](K& k) {
            // "value" has to be present even to release the axis: null is the release, a missing
            // key is an error.
            k.Field("axis", &InputEvent::name)
                .NotEmpty()
                .Custom("value", ReadAxisValue, WriteAxisValue)
                .Required();
        });
}

Json InputEventToJson(const InputEvent& event, std::int64_t frame) {
    TimedInputEvent timed;
    // Assigns just the InputEvent part of `timed`; the frame is not part of it and is set next.
    static_cast<InputEvent&>(timed) = event;
    timed.frame = frame;
    return FieldCodec<TimedInputEvent>::Write(timed);
}

} // namespace varo
