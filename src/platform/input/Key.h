#pragma once

#include <SDL_scancode.h>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace varo {

// A key of the keyboard, by its physical position (named after the US layout), so the same
// key works whatever layout the player uses. Data and timelines name keys by the names below.
enum class Key : std::uint16_t {
    None = SDL_SCANCODE_UNKNOWN,
    A = SDL_SCANCODE_A,
    B = SDL_SCANCODE_B,
    C = SDL_SCANCODE_C,
    D = SDL_SCANCODE_D,
    E = SDL_SCANCODE_E,
    F = SDL_SCANCODE_F,
    G = SDL_SCANCODE_G,
    H = SDL_SCANCODE_H,
    I = SDL_SCANCODE_I,
    J = SDL_SCANCODE_J,
    K = SDL_SCANCODE_K,
    L = SDL_SCANCODE_L,
    M = SDL_SCANCODE_M,
    N = SDL_SCANCODE_N,
    O = SDL_SCANCODE_O,
    P = SDL_SCANCODE_P,
    Q = SDL_SCANCODE_Q,
    R = SDL_SCANCODE_R,
    S = SDL_SCANCODE_S,
    T = SDL_SCANCODE_T,
    U = SDL_SCANCODE_U,
    V = SDL_SCANCODE_V,
    W = SDL_SCANCODE_W,
    X = SDL_SCANCODE_X,
    Y = SDL_SCANCODE_Y,
    Z = SDL_SCANCODE_Z,
    Digit1 = SDL_SCANCODE_1,
    Digit2 = SDL_SCANCODE_2,
    Digit3 = SDL_SCANCODE_3,
    Digit4 = SDL_SCANCODE_4,
    Digit5 = SDL_SCANCODE_5,
    Digit6 = SDL_SCANCODE_6,
    Digit7 = SDL_SCANCODE_7,
    Digit8 = SDL_SCANCODE_8,
    Digit9 = SDL_SCANCODE_9,
    Digit0 = SDL_SCANCODE_0,
    Return = SDL_SCANCODE_RETURN,
    Escape = SDL_SCANCODE_ESCAPE,
    Backspace = SDL_SCANCODE_BACKSPACE,
    Tab = SDL_SCANCODE_TAB,
    Space = SDL_SCANCODE_SPACE,
    Minus = SDL_SCANCODE_MINUS,
    Equals = SDL_SCANCODE_EQUALS,
    LeftBracket = SDL_SCANCODE_LEFTBRACKET,
    RightBracket = SDL_SCANCODE_RIGHTBRACKET,
    Backslash = SDL_SCANCODE_BACKSLASH,
    Semicolon = SDL_SCANCODE_SEMICOLON,
    Quote = SDL_SCANCODE_APOSTROPHE,
    BackQuote = SDL_SCANCODE_GRAVE,
    Comma = SDL_SCANCODE_COMMA,
    Period = SDL_SCANCODE_PERIOD,
    Slash = SDL_SCANCODE_SLASH,
    CapsLock = SDL_SCANCODE_CAPSLOCK,
    F1 = SDL_SCANCODE_F1,
    F2 = SDL_SCANCODE_F2,
    F3 = SDL_SCANCODE_F3,
    F4 = SDL_SCANCODE_F4,
    F5 = SDL_SCANCODE_F5,
    F6 = SDL_SCANCODE_F6,
    F7 = SDL_SCANCODE_F7,
    F8 = SDL_SCANCODE_F8,
    F9 = SDL_SCANCODE_F9,
    F10 = SDL_SCANCODE_F10,
    F11 = SDL_SCANCODE_F11,
    F12 = SDL_SCANCODE_F12,
    Print = SDL_SCANCODE_PRINTSCREEN,
    ScrollLock = SDL_SCANCODE_SCROLLLOCK,
    Pause = SDL_SCANCODE_PAUSE,
    Insert = SDL_SCANCODE_INSERT,
    Home = SDL_SCANCODE_HOME,
    PageUp = SDL_SCANCODE_PAGEUP,
    Delete = SDL_SCANCODE_DELETE,
    End = SDL_SCANCODE_END,
    PageDown = SDL_SCANCODE_PAGEDOWN,
    RightArrow = SDL_SCANCODE_RIGHT,
    LeftArrow = SDL_SCANCODE_LEFT,
    DownArrow = SDL_SCANCODE_DOWN,
    UpArrow = SDL_SCANCODE_UP,
    NumLock = SDL_SCANCODE_NUMLOCKCLEAR,
    KeypadDivide = SDL_SCANCODE_KP_DIVIDE,
    KeypadMultiply = SDL_SCANCODE_KP_MULTIPLY,
    KeypadMinus = SDL_SCANCODE_KP_MINUS,
    KeypadPlus = SDL_SCANCODE_KP_PLUS,
    KeypadEnter = SDL_SCANCODE_KP_ENTER,
    Keypad1 = SDL_SCANCODE_KP_1,
    Keypad2 = SDL_SCANCODE_KP_2,
    Keypad3 = SDL_SCANCODE_KP_3,
    Keypad4 = SDL_SCANCODE_KP_4,
    Keypad5 = SDL_SCANCODE_KP_5,
    Keypad6 = SDL_SCANCODE_KP_6,
    Keypad7 = SDL_SCANCODE_KP_7,
    Keypad8 = SDL_SCANCODE_KP_8,
    Keypad9 = SDL_SCANCODE_KP_9,
    Keypad0 = SDL_SCANCODE_KP_0,
    KeypadPeriod = SDL_SCANCODE_KP_PERIOD,
    Menu = SDL_SCANCODE_APPLICATION,
    LeftControl = SDL_SCANCODE_LCTRL,
    LeftShift = SDL_SCANCODE_LSHIFT,
    LeftAlt = SDL_SCANCODE_LALT,
    LeftMeta = SDL_SCANCODE_LGUI,
    RightControl = SDL_SCANCODE_RCTRL,
    RightShift = SDL_SCANCODE_RSHIFT,
    RightAlt = SDL_SCANCODE_RALT,
    RightMeta = SDL_SCANCODE_RGUI,
};

// One more than the largest key value: the size of per-key tables.
inline constexpr std::size_t kKeyTableSize = SDL_NUM_SCANCODES;

struct KeyName {
    Key key;
    const char* name; // "A", "1", "Space", "F10", "Escape", "LeftArrow", "KeypadEnter"...
};

// Every named key, in a stable order.
std::span<const KeyName> AllKeys();
// The readable name; "" for keys without one.
std::string_view NameOf(Key key);
// The key of a name (exact spelling first, then ignoring letter case; "Enter" is Return).
std::optional<Key> KeyFromName(std::string_view name);
// Keys the game knows; other scan codes are ignored.
bool IsNamedKey(int scancode);

} // namespace varo
