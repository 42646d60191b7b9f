/*
 * Translates between key codes and their names in both directions, with a single table as the
 * source. Going from code to name uses an array indexed by scan code, built from the table on
 * first use; going from name to code scans the table itself. IsNamedKey asks the same array, so
 * having a row in the table is also what lets a key through the input module's SDL handler.
 */
#include "platform/input/Key.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace varo {

namespace {

// A new key needs a row here as well as its enum value, or its events are ignored and its name is
// unknown. Row order is the order AllKeys gives and need not follow the scan codes. Names should
// differ by more than letter case, since KeyFromName takes the first match.
constexpr KeyName kKeys[] = {
    {Key::A, "A"},
    {Key::B, "B"},
    {Key::C, "C"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::I, "I"},
    {Key::J, "J"},
    {Key::K, "K"},
    {Key::L, "L"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::O, "O"},
    {Key::P, "P"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::S, "S"},
    {Key::T, "T"},
    {Key::U, "U"},
    {Key::V, "V"},
    {Key::W, "W"},
    {Key::X, "X"},
    {Key::Y, "Y"},
    {Key::Z, "Z"},
    {Key::Digit0, "0"},
    {Key::Digit1, "1"},
    {Key::Digit2, "2"},
    {Key::Digit3, "3"},
    {Key::Digit4, "4"},
    {Key::Digit5, "5"},
    {Key::Digit6, "6"},
    {Key::Digit7, "7"},
    {Key::Digit8, "8"},
    {Key::Digit9, "9"},
    {Key::Return, "Return"},
    {Key::Escape, "Escape"},
    {Key::Backspace, "Backspace"},
    {Key::Tab, "Tab"},
    {Key::Space, "Space"},
    {Key::Minus, "Minus"},
    {Key::Equals, "Equals"},
    {Key::LeftBracket, "LeftBracket"},
    {Key::RightBracket, "RightBracket"},
    {Key::Backslash, "Backslash"},
    {Key::Semicolon, "Semicolon"},
    {Key::Quote, "Quote"},
    {Key::BackQuote, "BackQuote"},
    {Key::Comma, "Comma"},
    {Key::Period, "Period"},
    {Key::Slash, "Slash"},
    {Key::CapsLock, "CapsLock"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
    {Key::Print, "Print"},
    {Key::ScrollLock, "ScrollLock"},
    {Key::Pause, "Pause"},
    {Key::Insert, "Insert"},
    {Key::Home, "Home"},
    {Key::PageUp, "PageUp"},
    {Key::Delete, "Delete"},
    {Key::End, "End"},
    {Key::PageDown, "PageDown"},
    {Key::RightArrow, "RightArrow"},
    {Key::LeftArrow, "LeftArrow"},
    {Key::DownArrow, "DownArrow"},
    {Key::UpArrow, "UpArrow"},
    {Key::NumLock, "NumLock"},
    {Key::KeypadDivide, "KeypadDivide"},
    {Key::KeypadMultiply, "KeypadMultiply"},
    {Key::KeypadMinus, "KeypadMinus"},
    {Key::KeypadPlus, "KeypadPlus"},
    {Key::KeypadEnter, "KeypadEnter"},
    {Key::Keypad0, "Keypad0"},
    {Key::Keypad1, "Keypad1"},
    {Key::Keypad2, "Keypad2"},
    {Key::Keypad3, "Keypad3"},
    {Key::Keypad4, "Keypad4"},
    {Key::Keypad5, "Keypad5"},
    {Key::Keypad6, "Keypad6"},
    {Key::Keypad7, "Keypad7"},
    {Key::Keypad8, "Keypad8"},
    {Key::Keypad9, "Keypad9"},
    {Key::KeypadPeriod, "KeypadPeriod"},
    {Key::Menu, "Menu"},
    {Key::LeftControl, "LeftControl"},
    {Key::LeftShift, "LeftShift"},
    {Key::LeftAlt, "LeftAlt"},
    {Key::LeftMeta, "LeftMeta"},
    {Key::RightControl, "RightControl"},
    {Key::RightShift, "RightShift"},
    {Key::RightAlt, "RightAlt"},
    {Key::RightMeta, "RightMeta"},
};

// Built once, on the first call, and kept for the life of the program. Codes without a row stay
// null, which is how both callers recognise them.
const std::array<const char*, kKeyTableSize>& NamesByCode() {
    static const auto table = [] {
        std::array<const char*, kKeyTableSize> names{};
        for (const KeyName& k : kKeys) {
            names[static_cast<std::size_t>(k.key)] = k.name;
        }
        return names;
    }();
    return table;
}

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts matter: std::tolower is undefined for negative char values.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::span<const KeyName> AllKeys() {
    // The span points into the static table, so it stays valid for the whole run.
    return kKeys;
}

std::string_view NameOf(Key key) {
    const auto index = static_cast<std::size_t>(key);
    // A Key can hold a number outside the table, so the index is checked first. Key::None has no
    // row and gives the empty name.
    const char* name = index < kKeyTableSize ? NamesByCode()[index] : nullptr;
    return name != nullptr ? name : "";
}

std::optional<Key> KeyFromName(std::string_view name) {
    for (const KeyName& k : kKeys) {
        if (name == k.name) {
            return k.key;
        }
    }
    // An alias for the main key only: whole names are compared, so "KeypadEnter" still finds its
    // own row in the loops.
    if (EqualsIgnoringCase(name, "Enter")) {
        return Key::Return;
    }
    // Reached by spellings such as "space" or "f10", which the exact pass did not find.
    for (const KeyName& k : kKeys) {
        if (EqualsIgnoringCase(name, k.name)) {
            return k.key;
        }
    }
    return std::nullopt;
}

bool IsNamedKey(int scancode) {
    // The test for above 0 comes before the casts, since a negative number would turn into a huge
    // index; it also rules out Key::None.
    return scancode > 0 && static_cast<std::size_t>(scancode) < kKeyTableSize &&
           NamesByCode()[static_cast<std::size_t>(scancode)] != nullptr;
}

} // namespace varo
