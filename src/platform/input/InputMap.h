#pragma once

#include "platform/FieldCodec.h"
#include "platform/input/Key.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varo {

inline constexpr int kMouseButtonCount = 7; // 0 left, 1 right, 2 middle, 3 and 4 the side buttons, 5, 6
inline constexpr int kPadButtonCount = 20;  // game-controller buttons 0..19

// Game-controller sticks and triggers. Sticks read -1..1 with y pointing down, as pads report it;
// triggers read 0..1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int kPadAxisCount = 6;

inline std::span<const EnumEntry> DescribeEnum(PadAxis) {
    static const EnumEntry entries[] = {{"LeftX", 0},  {"LeftY", 1},       {"RightX", 2},
                                        {"RightY", 3}, {"LeftTrigger", 4}, {"RightTrigger", 5}};
    return entries;
}

// Mouse movement this frame in pixels (y up), and the wheel.
enum class MouseAxis { X, Y, Wheel };

inline std::span<const EnumEntry> DescribeEnum(MouseAxis) {
    static const EnumEntry entries[] = {{"X", 0}, {"Y", 1}, {"Wheel", 2}};
    return entries;
}

// Pad buttons by name: "A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick",
// "LeftShoulder", "RightShoulder", "DpadUp", "DpadDown", "DpadLeft", "DpadRight", "Misc",
// "Paddle1".."Paddle4"; or their numbers "0".."19".
std::optional<int> PadButtonFromName(std::string_view name);
std::string PadButtonName(int button);
std::optional<PadAxis> PadAxisFromName(std::string_view name); // "LeftX", ..., "RightTrigger"
std::string_view PadAxisName(PadAxis axis);

// One physical control that can be held: a key ("Space"), a mouse button ("Mouse0".."Mouse6")
// or a pad button of any pad ("PadA", "PadStart", "Pad12").
struct InputControl {
    enum class Kind { Key, MouseButton, PadButton } kind = Kind::Key;
    int index = 0;
    bool operator==(const InputControl&) const = default;
};
std::optional<InputControl> ControlFromName(std::string_view name);
std::string NameOf(const InputControl& control);

template <>
struct FieldCodec<InputControl> {
    static bool Read(const Json& j, InputControl& out, ReadContext& ctx);
    static Json Write(const InputControl& v) { return NameOf(v); }
};

// One line of the input map. Several lines may share a name (keyboard, pad...): the virtual
// button is held when any of their controls is, and the axis reads the line of largest value.
struct InputEntry {
    enum class Source { Buttons, PadAxis, MouseAxis };

    std::string name;
    Source source = Source::Buttons;
    std::vector<InputControl> positive;
    std::vector<InputControl> negative;
    PadAxis padAxis = PadAxis::LeftX;
    MouseAxis mouseAxis = MouseAxis::X;
    // Buttons: units per second towards the pressed direction (sensitivity) and back to 0
    // (gravity); 0 or less moves at once. Analog lines scale their value by the sensitivity.
    float gravity = 3.0f;
    float sensitivity = 3.0f;
    // Values nearer 0 than this read 0 (analog values are rescaled so the range stays -1..1).
    float deadZone = 0.001f;
    // Pressing the opposite direction starts from 0 instead of sliding through it.
    bool snap = false;
    bool invert = false;

    static void Describe(Fields<InputEntry>& f);
};

// The named virtual buttons and axes of data/input.json:
//   {"inputs": [{"name": "Horizontal", "negative": ["LeftArrow", "A"], "positive": ["RightArrow", "D"],
//                "gravity": 3, "sensitivity": 3, "deadZone": 0.001, "snap": true},
//               {"name": "Horizontal", "padAxis": "LeftX", "deadZone": 0.19},
//               {"name": "Mouse X", "mouseAxis": "X", "sensitivity": 0.1},
//               {"name": "Jump", "positive": ["Space", "PadA"]}, ...]}
class InputMap {
public:
    // Problems name the file, the entry and the field; bad entries are left out.
    static InputMap Parse(const Json& doc, const std::string& file, std::vector<std::string>& problems);
    static InputMap Load(const std::filesystem::path& file, std::vector<std::string>& problems);

    const std::vector<InputEntry>& Entries() const { return m_entries; }
    bool Has(std::string_view name) const { return m_byName.find(std::string(name)) != m_byName.end(); }
    // Indices into Entries() of the lines named `name` (empty when unknown).
    const std::vector<std::size_t>& LinesOf(std::string_view name) const;
    void Add(InputEntry entry);

private:
    std::vector<InputEntry> m_entries;
    std::unordered_map<std::string, std::vector<std::size_t>> m_byName;
};

} // namespace varo
