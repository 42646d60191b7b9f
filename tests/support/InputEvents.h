/*
 * Builds input events by hand so that tests can feed the input code without a real device. Every
 * builder starts from a default InputEvent, sets its type and fills only the fields that kind
 * uses, leaving the rest at their defaults. The code field is shared: depending on the type it
 * holds a key, a button, a finger or a pad axis, so it means nothing without the type.
 */
#pragma once

#include "platform/input/InputEvent.h"
#include "platform/input/InputMap.h"
#include "platform/input/Key.h"

#include <string>

namespace varo::test {

// Device events as the input module receives them from a window, for tests to queue.

inline InputEvent KeyEvent(Key key, bool down) {
    InputEvent e;
    e.type = InputEvent::Type::Key;
    e.code = static_cast<int>(key);
    e.down = down;
    return e;
}

// `fromTouch`: one of the mouse events the platform makes up from a finger.
inline InputEvent MouseButtonEvent(int button, bool down, bool fromTouch = false) {
    InputEvent e;
    e.type = InputEvent::Type::MouseButton;
    e.code = button;
    e.down = down;
    e.fromTouch = fromTouch;
    return e;
}

inline InputEvent PointerMoveEvent(float x, float y, bool fromTouch = false) {
    InputEvent e;
    e.type = InputEvent::Type::Pointer;
    e.position = {x, y};
    e.fromTouch = fromTouch;
    return e;
}

// The finger number goes into code, which tells simultaneous touches apart.
inline InputEvent TouchEvent(int finger, TouchPhase phase, float x, float y) {
    InputEvent e;
    e.type = InputEvent::Type::Touch;
    e.code = finger;
    e.phase = phase;
    e.position = {x, y};
    return e;
}

inline InputEvent PadButtonEvent(int button, bool down, int pad = 0) {
    InputEvent e;
    e.type = InputEvent::Type::PadButton;
    e.pad = pad;
    e.code = button;
    e.down = down;
    return e;
}

// A pad button by its input-map name ("A", "Start", ...).
inline InputEvent PadButtonEvent(const char* name, bool down, int pad = 0) {
    // A name that PadButtonFromName does not know becomes button 0, so a misspelt name still
    // produces an event.
    return PadButtonEvent(PadButtonFromName(name).value_or(0), down, pad);
}

inline InputEvent PadAxisEvent(PadAxis axis, float value, int pad = 0) {
    InputEvent e;
    e.type = InputEvent::Type::PadAxis;
    e.pad = pad;
    e.code = static_cast<int>(axis);
    e.value = value;
    return e;
}

inline InputEvent PadConnectionEvent(int pad, bool connected) {
    InputEvent e;
    e.type = InputEvent::Type::PadConnection;
    e.pad = pad;
    // Connection events reuse down: true for plugged in, false for removed.
    e.down = connected;
    e.name = "Test pad";
    return e;
}

// Virtual axes are identified by name, so code stays at its default here.
inline InputEvent VirtualAxisEvent(const std::string& axis, float value) {
    InputEvent e;
    e.type = InputEvent::Type::VirtualAxis;
    e.name = axis;
    e.value = value;
    return e;
}

} // namespace varo::test
