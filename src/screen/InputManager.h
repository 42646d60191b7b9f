#pragma once

#include "platform/Math.h"
#include "platform/input/Input.h"
#include "screen/InputDevice.h"

#include <cstdint>
#include <string>

namespace varo {

// Which device the player is using: polled by every focused interface layer each frame.
// Priority settles ties: a finger on the screen, then the mouse, then a pad, then keys.
// All state is static and lives for the whole run (reset with each new engine).
class InputManager {
public:
    static bool MultiTouch();
    static void SetMultiTouch(bool on);

    static bool Defined() { return S().defined; }
    static void DefineAxisInputs(std::string mouseX, std::string mouseY, std::string joyX, std::string joyY);

    // The device used this frame, or the last one when nothing was used. Missing axis names log
    // one error and keep the last device.
    static InputDevice GetDevice();
    static InputDevice LastDevice() { return S().lastDevice; }

    // A finger touches the screen. When none does while Touch is the device, the next pointer
    // move (the finger's last position reaching the pointer) is not taken as mouse use.
    static bool CheckTouchInput();
    static bool CheckMouseInput();
    // A pad button held, or the stick moved while no key or button is held (keys share the
    // stick's axes).
    static bool CheckJoystickInput();
    static bool CheckKeyboardInput();

private:
    struct State {
        std::string mouseAxisX, mouseAxisY, joystickX, joystickY;
        InputName mouseX, mouseY, joyX, joyY; // the same, resolved once
        bool defined = false;
        bool touchReleased = false;
        InputDevice lastDevice = InputDevice::Touch;
        Vec3 lastMousePosition{};
        bool axisErrorLogged = false;
        std::uint64_t axesCheckedMap = 0; // the map version axesExist was found under (0: none)
        bool axesExist = false;
    };
    static State& S();
    static bool AxesExist();
    static const bool s_resetHook;
};

} // namespace varo
