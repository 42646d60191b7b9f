/*
 * Works out which device the player is using by polling the platform's input. DefineAxisInputs
 * stores four axis names with their resolved handles; GetDevice then asks the touch, mouse and
 * joystick checks in turn, falls back to any key, and remembers the answer in the shared state.
 * The checks have side effects: the touch check sets a flag that the mouse check consumes, so
 * their order matters.
 */
#include "screen/InputManager.h"

#include "platform/Log.h"
#include "platform/StaticState.h"
#include "platform/input/Input.h"

#include <utility>

namespace varo {

namespace {
constexpr int kPadButtons = 20;
constexpr int kMouseButtons = 7;
} // namespace

// A fresh State also drops the axis names and handles, so DefineAxisInputs has to be called again
// after a reset.
const bool InputManager::s_resetHook = StaticState::OnReset([] { S() = State{}; });

InputManager::State& InputManager::S() {
    static State state;
    return state;
}

bool InputManager::MultiTouch() {
    return Input::MultiTouch();
}

void InputManager::SetMultiTouch(bool on) {
    Input::SetMultiTouch(on);
}

void InputManager::DefineAxisInputs(std::string mouseX, std::string mouseY, std::string joyX,
                                    std::string joyY) {
    State& s = S();
    s.mouseAxisX = std::move(mouseX);
    s.mouseAxisY = std::move(mouseY);
    s.joystickX = std::move(joyX);
    s.joystickY = std::move(joyY);
    s.mouseX = Input::Resolve(s.mouseAxisX);
    s.mouseY = Input::Resolve(s.mouseAxisY);
    s.joyX = Input::Resolve(s.joystickX);
    s.joyY = Input::Resolve(s.joystickY);
    s.defined = true;
    // Forces the next AxesExist to look up the new names even when the map itself has not changed.
    s.axesCheckedMap = 0;
}

bool InputManager::AxesExist() {
    State& s = S();
    if (!s.defined) {
        // Undefined names pass, so GetDevice can still answer from touches, pointer moves, buttons
        // and keys before the axes are set.
        return true;
    }
    // Looked up again only when the map changes: asked every frame.
    const std::uint64_t map = Input::MapVersion();
    if (s.axesCheckedMap != map) {
        s.axesExist = Input::HasAxis(s.mouseAxisX) && Input::HasAxis(s.mouseAxisY) &&
                      Input::HasAxis(s.joystickX) && Input::HasAxis(s.joystickY);
        s.axesCheckedMap = map;
    }
    return s.axesExist;
}

InputDevice InputManager::GetDevice() {
    State& s = S();
    if (!AxesExist()) {
        if (!s.axisErrorLogged) {
            s.axisErrorLogged = true;
            Log::Error("Axis not well Defined ! Input does not work Correctly.");
        }
        return s.lastDevice;
    }
    if (CheckTouchInput()) {
        s.lastDevice = InputDevice::Touch;
    } else if (CheckMouseInput()) {
        s.lastDevice = InputDevice::Mouse;
    } else if (CheckJoystickInput()) {
        s.lastDevice = InputDevice::Pad;
    } else if (Input::AnyKey()) {
        s.lastDevice = InputDevice::Keyboard;
    }
    return s.lastDevice;
}

bool InputManager::CheckTouchInput() {
    if (Input::TouchCount() > 0) {
        return true;
    }
    if (S().lastDevice == InputDevice::Touch) {
        S().touchReleased = true;
    }
    return false;
}

bool InputManager::CheckMouseInput() {
    State& s = S();
    if (s.defined && (Input::GetAxis(s.mouseX) != 0.0f || Input::GetAxis(s.mouseY) != 0.0f)) {
        return true;
    }
    const Vec3 position = Input::MousePosition();
    if (position != s.lastMousePosition) {
        // Stored even when the move is then ignored, so the same jump is not seen again on the
        // next poll. An ignored move also skips the button test below.
        s.lastMousePosition = position;
        if (!s.touchReleased) {
            return true;
        }
        s.touchReleased = false;
        return false;
    }
    for (int b = 0; b < kMouseButtons; ++b) {
        if (Input::GetMouseButton(b)) {
            // GetDevice has ruled touches out by this point; the count matters for direct calls
            // and for CheckKeyboardInput.
            return Input::TouchCount() == 0;
        }
    }
    return false;
}

bool InputManager::CheckJoystickInput() {
    static_assert(kPadButtons == kPadButtonCount, "a held pad button is any of the pad's buttons");
    if (Input::AnyPadButton()) {
        return true;
    }
    // The axes before the keys: asked every frame, and the keys are the longer look.
    const State& s = S();
    return s.defined && (Input::GetAxisRaw(s.joyX) != 0.0f || Input::GetAxisRaw(s.joyY) != 0.0f) &&
           !Input::AnyKey();
}

bool InputManager::CheckKeyboardInput() {
    if (CheckJoystickInput() || CheckMouseInput()) {
        return false;
    }
    return Input::AnyKey();
}

} // namespace varo
