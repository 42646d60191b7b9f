#pragma once

#include "platform/FieldCodec.h"
#include "platform/Math.h"

#include <cstdint>
#include <span>
#include <string>

namespace varo {

// Limits of what the devices and timelines may name. Beyond them an event is refused, never wrapped.
inline constexpr int kPadSlotCount = 16; // pads 0..15
inline constexpr int kMaxTouches = 10;   // fingers down at once, ids 0..9
// The last frame a timeline may name: ten hours at 60 frames a second.
inline constexpr std::int64_t kMaxTimelineFrame = 10LL * 60 * 60 * 60;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

inline std::span<const EnumEntry> DescribeEnum(TouchPhase) {
    static const EnumEntry entries[] = {
        {"Began", 0}, {"Moved", 1}, {"Stationary", 2}, {"Ended", 3}, {"Canceled", 4}};
    return entries;
}

// One change of the input devices, whatever its source: the SDL events of a windowed run and
// the scripted timelines both become these, so a recorded session replays exactly.
struct InputEvent {
    enum class Type {
        Key,           // code = Key, down
        MouseButton,   // code = 0..6, down
        Pointer,       // position (pixels, y up); delta when hasDelta, else from the last position
        Wheel,         // position = wheel steps (x, y)
        PadConnection, // pad = slot, down = connected, name
        PadButton,     // pad, code = 0..19, down
        PadAxis,       // pad, code = PadAxis, value
        Touch,         // code = finger id, phase, position
        VirtualButton, // name, down: holds a named button directly (scripted input only)
        VirtualAxis,   // name, value (release: give the axis back to its controls)
    };
    Type type = Type::Key;
    int code = 0;
    int pad = 0;
    bool down = false;
    bool hasDelta = false;
    bool release = false;
    // Pointer moves and mouse buttons the system made up from a touch: they move the pointer and
    // press the buttons like the mouse, but are not mouse use.
    bool fromTouch = false;
    float value = 0.0f;
    Vec2 position;
    Vec2 delta;
    TouchPhase phase = TouchPhase::Began;
    std::string name;
};

// One entry of a scripted timeline: an event and the frame it plays on.
//   {"frame": N, "key": "Space", "down": true}, {"frame": N, "pointer": [x, y]},
//   {"frame": N, "axis": "Horizontal", "value": -1}... (see docs/input-audio.md)
struct TimedInputEvent : InputEvent {
    std::int64_t frame = 0;

    static void Describe(Fields<TimedInputEvent>& f);
};

// The last field described is a frame of a timeline: 0 to kMaxTimelineFrame, the limit written
// in full in the problem.
template <class T>
Fields<T>& TimelineFrame(Fields<T>& f) {
    return f.Check(
        [](const Json& j) {
            return !j.is_number() ||
                   (j.get<double>() >= 0 && j.get<double>() <= static_cast<double>(kMaxTimelineFrame));
        },
        "must be 0 to " + std::to_string(kMaxTimelineFrame));
}

// The timeline form of one event, as recordings write it.
Json InputEventToJson(const InputEvent& event, std::int64_t frame);

} // namespace varo
