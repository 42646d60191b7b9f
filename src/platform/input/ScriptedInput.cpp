#include "platform/input/ScriptedInput.h"

#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace varo {

namespace {

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
    return text;
}

std::string Describe(Vec3 p, bool withZ) {
    return "(" + Number(p.x) + ", " + Number(p.y) + (withZ ? ", " + Number(p.z) : "") + ")";
}

bool ReadExpectation(const Json& j, InputExpectation& out, std::string& error) {
    if (!j.is_object() || !j.contains("object") || !j["object"].is_string()) {
        error = "expected {\"object\": path, \"position\": [x, y]}";
        return false;
    }
    out.object = j["object"].get<std::string>();
    const Json& p = j.contains("position") ? j["position"] : Json();
    if (!p.is_array() || p.size() < 2 || p.size() > 3 ||
        !std::all_of(p.begin(), p.end(), [](const Json& v) { return v.is_number(); })) {
        error = "expected \"position\": [x, y] or [x, y, z]";
        return false;
    }
    out.position = {p[0].get<float>(), p[1].get<float>(), p.size() == 3 ? p[2].get<float>() : 0.0f};
    out.checkZ = p.size() == 3;
    if (j.contains("tolerance")) {
        if (!j["tolerance"].is_number() || j["tolerance"].get<float>() < 0.0f) {
            error = "expected \"tolerance\": a number of 0 or more";
            return false;
        }
        out.tolerance = j["tolerance"].get<float>();
    }
    for (const auto& [key, value] : j.items()) {
        if (key != "object" && key != "position" && key != "tolerance") {
            error = "unknown field \"" + key + "\"";
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<InputTimeline> InputTimeline::Parse(const Json& doc, const std::string& file,
                                                  std::string& error) {
    if (!doc.is_object() || !doc.contains("events") || !doc["events"].is_array()) {
        error = file + ": expected {\"events\": [...]}";
        return std::nullopt;
    }
    InputTimeline timeline;
    const Json& events = doc["events"];
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (events[i].is_string()) {
            continue; // a note for the reader between the events
        }
        std::int64_t frame = 0;
        std::string why;
        auto event = InputEventFromJson(events[i], frame, why);
        if (!event) {
            error = file + ": events[" + std::to_string(i) + "]: " + why;
            return std::nullopt;
        }
        timeline.events.emplace_back(frame, std::move(*event));
    }
    std::stable_sort(timeline.events.begin(), timeline.events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    if (doc.contains("end")) {
        if (!doc["end"].is_number_integer() || doc["end"].get<std::int64_t>() < 0) {
            error = file + ": \"end\": expected a frame count of 0 or more";
            return std::nullopt;
        }
        timeline.end = doc["end"].get<std::int64_t>();
    }
    if (doc.contains("expect")) {
        if (!doc["expect"].is_array()) {
            error = file + ": \"expect\": expected an array";
            return std::nullopt;
        }
        for (std::size_t i = 0; i < doc["expect"].size(); ++i) {
            InputExpectation e;
            std::string why;
            if (!ReadExpectation(doc["expect"][i], e, why)) {
                error = file + ": expect[" + std::to_string(i) + "]: " + why;
                return std::nullopt;
            }
            timeline.expectations.push_back(std::move(e));
        }
    }
    for (const auto& [key, value] : doc.items()) {
        if (key != "events" && key != "end" && key != "expect") {
            error = file + ": unknown field \"" + key + "\"";
            return std::nullopt;
        }
    }
    return timeline;
}

std::optional<InputTimeline> InputTimeline::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    const Json doc = Json::parse(in, nullptr, false, true);
    if (doc.is_discarded()) {
        error = file.string() + ": not valid JSON";
        return std::nullopt;
    }
    return Parse(doc, file.string(), error);
}

Json InputTimeline::ToJson() const {
    Json doc = Json::object();
    Json list = Json::array();
    for (const auto& [frame, event] : events) {
        list.push_back(InputEventToJson(event, frame));
    }
    doc["events"] = std::move(list);
    if (end) {
        doc["end"] = *end;
    }
    if (!expectations.empty()) {
        Json expect = Json::array();
        for (const auto& e : expectations) {
            Json position = Json::array({e.position.x, e.position.y});
            if (e.checkZ) {
                position.push_back(e.position.z);
            }
            expect.push_back({{"object", e.object}, {"position", position}, {"tolerance", e.tolerance}});
        }
        doc["expect"] = std::move(expect);
    }
    return doc;
}

bool InputTimeline::Write(const std::filesystem::path& file, std::string& error) const {
    // One event per line keeps recordings readable and easy to edit by hand.
    std::string text = "{\n  \"events\": [";
    for (std::size_t i = 0; i < events.size(); ++i) {
        Json line = InputEventToJson(events[i].second, events[i].first);
        line.erase("frame");
        const std::string fields = line.dump();
        text += (i == 0 ? "\n    " : ",\n    ") + std::string("{\"frame\": ") +
                std::to_string(events[i].first) + ", " + fields.substr(1);
    }
    text += events.empty() ? "]" : "\n  ]";
    Json rest = ToJson();
    rest.erase("events");
    for (const auto& [key, value] : rest.items()) {
        text += ",\n  \"" + key + "\": " + value.dump();
    }
    text += "\n}\n";
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

InputPlayer::InputPlayer(InputTimeline timeline) : m_timeline(std::move(timeline)) {}

std::vector<InputEvent> InputPlayer::NextFrame() {
    std::vector<InputEvent> out;
    while (m_next < m_timeline.events.size() && m_timeline.events[m_next].first <= m_frame) {
        out.push_back(m_timeline.events[m_next].second);
        ++m_next;
    }
    ++m_frame;
    return out;
}

bool InputPlayer::Finished() const {
    return m_next >= m_timeline.events.size() && (!m_timeline.end || m_frame >= *m_timeline.end);
}

std::vector<std::string> CheckExpectations(const InputTimeline& timeline, const SceneManager& scenes) {
    std::vector<std::string> failures;
    for (const InputExpectation& e : timeline.expectations) {
        SceneObject* found = nullptr;
        for (std::size_t i = 0; i < scenes.SceneCount() && found == nullptr; ++i) {
            found = scenes.SceneAt(i)->FindPath(e.object);
        }
        if (found == nullptr) {
            failures.push_back("Input expectation: no object \"" + e.object + "\"");
            continue;
        }
        const Vec3 at = found->GetTransform().Position();
        const bool near = std::fabs(at.x - e.position.x) <= e.tolerance &&
                          std::fabs(at.y - e.position.y) <= e.tolerance &&
                          (!e.checkZ || std::fabs(at.z - e.position.z) <= e.tolerance);
        if (!near) {
            failures.push_back("Input expectation: \"" + e.object + "\" is at " + Describe(at, e.checkZ) +
                               ", expected " + Describe(e.position, e.checkZ) + " within " +
                               Number(e.tolerance));
        }
    }
    return failures;
}

} // namespace varo
