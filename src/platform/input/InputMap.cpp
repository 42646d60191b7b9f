/*
 * Builds the input map from JSON and translates control names to a kind and index and back. Load
 * reads the file and hands the document to Parse, which reads the lines one at a time through
 * InputEntry::Describe; the controls inside them go through ControlFromName. Add stores an
 * accepted line and indexes it by name for LinesOf. Errors are appended to `problems` as text, and
 * the caller still gets a map, possibly an empty one. The index holds positions in the entry list,
 * so entries must keep their order once added.
 */
#include "platform/input/InputMap.h"

#include <array>
#include <charconv>
#include <fstream>

namespace varo {

namespace {

// The position in this table is the button number: "A" is 0, "DpadUp" is 11, "Paddle4" is 19.
// Reordering it changes which button a name means, and a missing name would leave a null pointer
// at the end.
constexpr std::array<const char*, kPadButtonCount> kPadButtonNames = {"A",
                                                                      "B",
                                                                      "X",
                                                                      "Y",
                                                                      "Back",
                                                                      "Guide",
                                                                      "Start",
                                                                      "LeftStick",
                                                                      "RightStick",
                                                                      "LeftShoulder",
                                                                      "RightShoulder",
                                                                      "DpadUp",
                                                                      "DpadDown",
                                                                      "DpadLeft",
                                                                      "DpadRight",
                                                                      "Misc",
                                                                      "Paddle1",
                                                                      "Paddle2",
                                                                      "Paddle3",
                                                                      "Paddle4"};

// Reads a whole number from 0 to count - 1, or gives nothing.
std::optional<int> SmallNumber(std::string_view text, int count) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so comparing `end` with the end
    // of the text rejects "5x". Empty text and overflow come back as errors, and "-1" parses but
    // fails the range test.
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value >= count) {
        return std::nullopt;
    }
    return value;
}

} // namespace

// Names match exactly, including case, before the text is tried as a number: "Start" gives 6, "12"
// gives 12, and "20" gives nothing.
std::optional<int> PadButtonFromName(std::string_view name) {
    for (int i = 0; i < kPadButtonCount; ++i) {
        if (name == kPadButtonNames[static_cast<std::size_t>(i)]) {
            return i;
        }
    }
    return SmallNumber(name, kPadButtonCount);
}

std::string PadButtonName(int button) {
    if (button >= 0 && button < kPadButtonCount) {
        return kPadButtonNames[static_cast<std::size_t>(button)];
    }
    // A number outside the table is written as digits, which PadButtonFromName will refuse to read
    // back.
    return std::to_string(button);
}

std::optional<PadAxis> PadAxisFromName(std::string_view name) {
    for (const EnumEntry& e : DescribeEnum(PadAxis{})) {
        if (name == e.name) {
            return static_cast<PadAxis>(e.value);
        }
    }
    return std::nullopt;
}

std::string_view PadAxisName(PadAxis axis) {
    // The axis value is used directly as an index, so the list in DescribeEnum must stay in enum
    // order without gaps, and `axis` must be one of its values.
    return DescribeEnum(axis)[static_cast<std::size_t>(axis)].name;
}

// The prefix decides the device: "Mouse3" is mouse button 3, "PadA" is pad button 0, and a bare
// "A" is looked up as a key. A prefix whose rest does not fit, as in "Mouse7", falls through to
// the key names instead of failing at once.
std::optional<InputControl> ControlFromName(std::string_view name) {
    if (name.starts_with("Mouse")) {
        if (auto button = SmallNumber(name.substr(5), kMouseButtonCount)) {
            return InputControl{InputControl::Kind::MouseButton, *button};
        }
    }
    if (name.starts_with("Pad")) {
        if (auto button = PadButtonFromName(name.substr(3))) {
            return InputControl{InputControl::Kind::PadButton, *button};
        }
    }
    if (auto key = KeyFromName(name)) {
        return InputControl{InputControl::Kind::Key, static_cast<int>(*key)};
    }
    return std::nullopt;
}

std::string NameOf(const InputControl& control) {
    switch (control.kind) {
    case InputControl::Kind::Key:
        return std::string(NameOf(static_cast<Key>(control.index)));
    case InputControl::Kind::MouseButton:
        return "Mouse" + std::to_string(control.index);
    case InputControl::Kind::PadButton:
        return "Pad" + PadButtonName(control.index);
    }
    // Reached only if `kind` holds a number that is none of the enumerators.
    return {};
}

void InputMap::Add(InputEntry entry) {
    // Must run before the entry is moved, since it needs the name, and before the list grows,
    // since the current size is the new entry's index: the third line gets 2.
    m_byName[entry.name].push_back(m_entries.size());
    m_entries.push_back(std::move(entry));
}

const std::vector<std::size_t>& InputMap::LinesOf(std::string_view name) const {
    // Static, so the reference returned for an unknown name stays valid after the call.
    static const std::vector<std::size_t> none;
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? none : it->second;
}

void InputEntry::Describe(Fields<InputEntry>& f) {
    // These fields are shared by the line kinds. The dead zone must stay below 1, as at 1 no range
    // would be left to rescale.
    f.Field("name", &InputEntry::name)
        .Required()
        .NotEmpty()
        .Field("gravity", &InputEntry::gravity)
        .AtLeast(0)
        .Field("sensitivity", &InputEntry::sensitivity)
        .AtLeast(0)
        .Field("deadZone", &InputEntry::deadZone)
        .AtLeast(0)
        .Below(1)
        .Field("snap", &InputEntry::snap)
        .Field("invert", &InputEntry::invert)
        .KindBy(&InputEntry::source, "an input line")
        // Analog lines start from the defaults that suit their device.
        .Kind(
            "padAxis", Source::PadAxis,
            [](Fields<InputEntry>& k) { k.Field("padAxis", &InputEntry::padAxis, EnumNameCodec<PadAxis>{}); },
            [](InputEntry& e) {
                // Replaces the button default of 3, so a fully pushed stick scales to 1.
                e.sensitivity = 1.0f;
                e.deadZone = 0.19f;
            })
        .Kind(
            "mouseAxis", Source::MouseAxis,
            [](Fields<InputEntry>& k) {
                k.Field("mouseAxis", &InputEntry::mouseAxis, EnumNameCodec<MouseAxis>{});
            },
            [](InputEntry& e) {
                // Mouse movement is in pixels, so 20 pixels scale to 2. The zero dead zone below
                // keeps the smallest moves.
                e.sensitivity = 0.1f;
                e.deadZone = 0.0f;
            })
        .Kind("", Source::Buttons, [](Fields<InputEntry>& k) {
            k.Field("positive", &InputEntry::positive).Field("negative", &InputEntry::negative);
        });
}

bool FieldCodec<InputControl>::Read(const Json& j, InputControl& out, ReadContext& ctx) {
    // Anything but a string counts as unknown too, and `out` is left unchanged on failure.
    auto control = j.is_string() ? ControlFromName(j.get<std::string>()) : std::nullopt;
    if (!control) {
        return ctx.Fail("unknown control " + JsonPreview(j));
    }
    out = *control;
    return true;
}

InputMap InputMap::Parse(const Json& doc, const std::string& file, std::vector<std::string>& problems) {
    InputMap map;
    // The order of these tests matters: a const document may only be indexed with a key it is
    // known to contain.
    if (!doc.is_object() || !doc.contains("inputs") || !doc["inputs"].is_array()) {
        problems.push_back(file + ": expected {\"inputs\": [...]}");
        return map;
    }
    for (const auto& [key, value] : doc.items()) {
        // An unknown top-level field is reported, but the lines are still loaded.
        if (key != "inputs") {
            problems.push_back(file + ": field \"" + key + "\": unknown field");
        }
    }
    // Line by line, so that a bad line is left out and the others still work; problems name the
    // line by its place and its name.
    const Json& inputs = doc["inputs"];
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        // A fresh problem list, context and entry for each line keep one line's errors and values
        // out of the next.
        std::vector<LoadProblem> found;
        ReadContext ctx;
        ctx.problems = &found;
        InputEntry entry;
        const bool ok = FieldCodec<InputEntry>::Read(inputs[i], entry, ctx);
        // Built before the entry is moved away. The place counts from 0, so a third line named
        // "Jump" reads: inputs[2] ("Jump").
        const std::string where = file + ": inputs[" + std::to_string(i) + "]" +
                                  (entry.name.empty() ? "" : " (\"" + entry.name + "\")");
        for (const LoadProblem& p : found) {
            problems.push_back(where + (p.field.empty() ? "" : ", field \"" + p.field + "\"") + ": " +
                               p.message);
        }
        if (ok) {
            map.Add(std::move(entry));
        }
    }
    return map;
}

InputMap InputMap::Load(const std::filesystem::path& file, std::vector<std::string>& problems) {
    std::ifstream in(file);
    const std::string name = file.filename().string();
    if (!in) {
        problems.push_back(name + ": cannot be read");
        return {};
    }
    // The arguments mean no callback, no exceptions, and comments allowed in the file. A syntax
    // error therefore shows up as a discarded value, which the next test turns into a problem.
    Json doc = Json::parse(in, nullptr, false, true);
    if (doc.is_discarded()) {
        problems.push_back(name + ": not valid JSON");
        return {};
    }
    return Parse(doc, name, problems);
}

} // namespace varo
