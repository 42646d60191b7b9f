#include "platform/input/InputMap.h"

#include <array>
#include <charconv>
#include <fstream>

namespace varo {

namespace {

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

constexpr std::array<const char*, kPadAxisCount> kPadAxisNames = {"LeftX",  "LeftY",       "RightX",
                                                                  "RightY", "LeftTrigger", "RightTrigger"};

std::optional<int> SmallNumber(std::string_view text, int count) {
    int value = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0 || value >= count) {
        return std::nullopt;
    }
    return value;
}

} // namespace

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
    return std::to_string(button);
}

std::optional<PadAxis> PadAxisFromName(std::string_view name) {
    for (int i = 0; i < kPadAxisCount; ++i) {
        if (name == kPadAxisNames[static_cast<std::size_t>(i)]) {
            return static_cast<PadAxis>(i);
        }
    }
    return std::nullopt;
}

std::string_view PadAxisName(PadAxis axis) {
    return kPadAxisNames[static_cast<std::size_t>(axis)];
}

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
    return {};
}

void InputMap::Add(InputEntry entry) {
    m_byName[entry.name].push_back(m_entries.size());
    m_entries.push_back(std::move(entry));
}

const std::vector<std::size_t>& InputMap::LinesOf(std::string_view name) const {
    static const std::vector<std::size_t> none;
    auto it = m_byName.find(std::string(name));
    return it == m_byName.end() ? none : it->second;
}

InputMap InputMap::Parse(const Json& doc, const std::string& file, std::vector<std::string>& problems) {
    InputMap map;
    if (!doc.is_object() || !doc.contains("inputs") || !doc["inputs"].is_array()) {
        problems.push_back(file + ": expected {\"inputs\": [...]}");
        return map;
    }
    const Json& inputs = doc["inputs"];
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        const Json& line = inputs[i];
        std::string where = file + ": inputs[" + std::to_string(i) + "]";
        if (!line.is_object() || !line.contains("name") || !line["name"].is_string() ||
            line["name"].get<std::string>().empty()) {
            problems.push_back(where + ": expected an object with a \"name\"");
            continue;
        }
        InputEntry entry;
        entry.name = line["name"].get<std::string>();
        where += " (\"" + entry.name + "\")";
        bool ok = true;
        auto fail = [&](const std::string& field, const std::string& message) {
            problems.push_back(where + ", field \"" + field + "\": " + message);
            ok = false;
        };

        if (line.contains("padAxis") && line.contains("mouseAxis")) {
            fail("padAxis", "a line reads one axis: padAxis or mouseAxis");
        }
        if (line.contains("padAxis")) {
            entry.source = InputEntry::Source::PadAxis;
            const Json& v = line["padAxis"];
            auto axis = v.is_string() ? PadAxisFromName(v.get<std::string>()) : std::nullopt;
            if (!axis) {
                fail("padAxis", "unknown pad axis " + v.dump());
            } else {
                entry.padAxis = *axis;
            }
            entry.sensitivity = 1.0f;
            entry.deadZone = 0.19f;
        } else if (line.contains("mouseAxis")) {
            entry.source = InputEntry::Source::MouseAxis;
            const Json& v = line["mouseAxis"];
            const std::string name = v.is_string() ? v.get<std::string>() : "";
            if (name == "X") {
                entry.mouseAxis = MouseAxis::X;
            } else if (name == "Y") {
                entry.mouseAxis = MouseAxis::Y;
            } else if (name == "Wheel") {
                entry.mouseAxis = MouseAxis::Wheel;
            } else {
                fail("mouseAxis", "expected \"X\", \"Y\" or \"Wheel\"");
            }
            entry.sensitivity = 0.1f;
            entry.deadZone = 0.0f;
        }

        for (const auto& [key, value] : line.items()) {
            if (key == "name" || key == "padAxis" || key == "mouseAxis") {
                continue;
            }
            if (key == "positive" || key == "negative") {
                if (entry.source != InputEntry::Source::Buttons) {
                    fail(key, "an axis line has no buttons");
                    continue;
                }
                if (!value.is_array()) {
                    fail(key, "expected an array of control names");
                    continue;
                }
                auto& list = key == "positive" ? entry.positive : entry.negative;
                for (const Json& name : value) {
                    auto control = name.is_string() ? ControlFromName(name.get<std::string>()) : std::nullopt;
                    if (!control) {
                        fail(key, "unknown control " + name.dump());
                    } else {
                        list.push_back(*control);
                    }
                }
            } else if (key == "gravity" || key == "sensitivity" || key == "deadZone") {
                if (!value.is_number() || value.get<double>() < 0.0) {
                    fail(key, "expected a number of 0 or more");
                    continue;
                }
                const auto number = static_cast<float>(value.get<double>());
                (key == "gravity"       ? entry.gravity
                 : key == "sensitivity" ? entry.sensitivity
                                        : entry.deadZone) = number;
            } else if (key == "snap" || key == "invert") {
                if (!value.is_boolean()) {
                    fail(key, "expected a boolean");
                    continue;
                }
                (key == "snap" ? entry.snap : entry.invert) = value.get<bool>();
            } else {
                fail(key, "unknown field");
            }
        }
        if (entry.deadZone >= 1.0f) {
            fail("deadZone", "must be below 1");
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
    Json doc = Json::parse(in, nullptr, false, true);
    if (doc.is_discarded()) {
        problems.push_back(name + ": not valid JSON");
        return {};
    }
    return Parse(doc, name, problems);
}

} // namespace varo
