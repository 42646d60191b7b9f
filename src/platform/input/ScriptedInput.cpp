/*
 * Reads input timelines from JSON, plays them frame by frame and writes them back. Load hands the
 * parsed document to Parse, which checks it through the field codecs and sorts the events by
 * frame; InputPlayer relies on that order, as it only walks forward. ToJson and Write produce the
 * same layout again, with Write arranging the text for people. Two checks complete it:
 * UnmappedNames compares a timeline with the input map, and CheckExpectations compares object
 * positions with those the timeline expects.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/input/InputMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>

namespace varo {

namespace {

// Three decimals for messages, so 1.5 reads "1.500"; snprintf cuts text that would not fit the
// buffer.
std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
    return text;
}

// The depth is shown only when it is compared, so a message holds just the numbers that decided
// it.
std::string PositionText(Vec3 p, bool withZ) {
    // appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) on "literal" + temporary
    std::string text = "(";
    text.append(Number(p.x)).append(", ").append(Number(p.y));
    if (withZ) {
        text.append(", ").append(Number(p.z));
    }
    return text.append(")");
}

// The events of a timeline; plain strings between them are notes for the reader.
struct TimelineEventsCodec {
    static bool Read(const Json& j, std::vector<TimedInputEvent>& out, ReadContext& ctx) {
        if (!j.is_array()) {
            return ctx.Fail(std::string("expected an array, got ") + JsonTypeName(j));
        }
        // ctx.field names the place in the file for error messages. It is changed for each entry
        // and must be put back before returning, or later errors would carry the wrong path.
        const std::string field = ctx.field;
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            // A note is skipped but still counts in i, so the index in a message matches the
            // position in the file.
            if (j[i].is_string()) {
                continue;
            }
            ctx.field = field + "[" + std::to_string(i) + "]";
            TimedInputEvent event;
            // Read stands before ok in the condition, so entries after a bad one are still read
            // and their problems reported too. A half-read event may land in out, but the false
            // result makes Parse discard it all.
            ok = FieldCodec<TimedInputEvent>::Read(j[i], event, ctx) && ok;
            out.push_back(std::move(event));
        }
        ctx.field = field;
        return ok;
    }
};

// A frame's time, [delta, steps]: seconds as the engine took them (0 to its longest frame) and
// the physics steps run in them.
struct FrameTimesCodec {
    static bool Read(const Json& j, std::vector<FrameTime>& out, ReadContext& ctx) {
        if (!j.is_array()) {
            return ctx.Fail(std::string("expected an array, got ") + JsonTypeName(j));
        }
        const std::string field = ctx.field;
        // The limit comes from a default Time, not from the settings of a running engine.
        const float longest = Time{}.maximumDeltaTime;
        bool ok = true;
        out.reserve(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            ctx.field = field + "[" + std::to_string(i) + "]";
            const Json& entry = j[i];
            // The tests run left to right, so the elements are looked at only once the entry is
            // known to be an array of two.
            const bool shaped =
                entry.is_array() && entry.size() == 2 && entry[0].is_number() && entry[1].is_number_integer();
            if (!shaped) {
                ok = ctx.Fail("expected [seconds, steps], got " + JsonPreview(entry));
                continue;
            }
            const double delta = entry[0].get<double>();
            const std::int64_t steps = entry[1].get<std::int64_t>();
            // Written as a negated range so that a NaN would fail as well. The extra 1e-6 admits a
            // longest frame that rounding has pushed slightly over.
            if (!(delta >= 0.0 && delta <= static_cast<double>(longest) + 1e-6)) {
                ok = ctx.Fail("seconds must be 0 to " + Number(longest));
                continue;
            }
            // Checked as 64-bit, before the cast to int below could cut a large number down to one
            // that looks valid.
            if (steps < 0 || steps > kMaxStepsPerFrame) {
                ok = ctx.Fail("steps must be 0 to " + std::to_string(kMaxStepsPerFrame));
                continue;
            }
            out.push_back({static_cast<float>(delta), static_cast<int>(steps)});
        }
        ctx.field = field;
        return ok;
    }
};

// 9 significant digits give back the same float when read.
std::string FrameTimeText(const FrameTime& t) {
    // A sixtieth of a second with one step gives "[0.0166666675, 1]".
    char text[48];
    std::snprintf(text, sizeof text, "[%.9g, %d]", static_cast<double>(t.delta), t.steps);
    return text;
}

// The file's layout as the codecs fill it; Parse then moves the parts into an InputTimeline. Of
// the four fields only events is marked as required.
struct TimelineFile {
    std::vector<TimedInputEvent> events;
    std::optional<std::int64_t> end;
    std::vector<InputExpectation> expect;
    std::vector<FrameTime> frameTimes;

    static void Describe(Fields<TimelineFile>& f) {
        TimelineFrame(f.Field("events", &TimelineFile::events, TimelineEventsCodec{})
                          .Required()
                          .Field("end", &TimelineFile::end))
            .Field("expect", &TimelineFile::expect)
            .Field("frameTimes", &TimelineFile::frameTimes, FrameTimesCodec{});
    }
};

// [x, y] checks the plane only; [x, y, z] checks the depth too.
bool ReadExpectedPosition(InputExpectation& e, const Json& j, ReadContext& ctx) {
    if (!FieldCodec<Vec3>::Read(j, e.position, ctx)) {
        return false;
    }
    // The number of elements is the only sign of whether depth matters, so it is kept in checkZ;
    // WriteExpectedPosition uses that to write back the same form.
    e.checkZ = j.size() == 3;
    return true;
}

Json WriteExpectedPosition(const InputExpectation& e) {
    Json position = Json::array({e.position.x, e.position.y});
    if (e.checkZ) {
        position.push_back(e.position.z);
    }
    return position;
}

} // namespace

// A tolerance of 0 is allowed and asks for an exact match, because the comparison in
// CheckExpectations includes the limit.
void InputExpectation::Describe(Fields<InputExpectation>& f) {
    f.Field("object", &InputExpectation::object)
        .Required()
        .Custom("position", ReadExpectedPosition, WriteExpectedPosition)
        .Required()
        .Field("tolerance", &InputExpectation::tolerance)
        .AtLeast(0);
}

std::optional<InputTimeline> InputTimeline::Parse(const Json& doc, const std::string& file,
                                                  std::string& error) {
    std::vector<LoadProblem> problems;
    ReadContext ctx;
    ctx.file = file;
    ctx.problems = &problems;
    TimelineFile read;
    // The codecs collect problems in the list rather than stopping at the first, so error holds
    // one line for each.
    if (!FieldCodec<TimelineFile>::Read(doc, read, ctx)) {
        error.clear();
        for (const LoadProblem& p : problems) {
            error.append(error.empty() ? "" : "\n").append(p.Text());
        }
        return std::nullopt;
    }
    InputTimeline timeline;
    for (TimedInputEvent& e : read.events) {
        // Only the InputEvent part is moved out; the frame becomes the first half of the pair.
        timeline.events.emplace_back(e.frame, std::move(static_cast<InputEvent&>(e)));
    }
    // The sort must be stable: a press and a release in the same frame have to keep the order they
    // have in the file.
    std::stable_sort(timeline.events.begin(), timeline.events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    timeline.end = read.end;
    timeline.expectations = std::move(read.expect);
    timeline.frameTimes = std::move(read.frameTimes);
    timeline.sourceFile = file;
    return timeline;
}

std::optional<InputTimeline> InputTimeline::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    // The arguments mean no callback, no exceptions and comments allowed, so bad JSON comes back
    // as a discarded value and is tested for below.
    const Json doc = Json::parse(in, nullptr, false, true);
    if (doc.is_discarded()) {
        error = file.string() + ": not valid JSON";
        return std::nullopt;
    }
    return Parse(doc, file.string(), error);
}

// Empty optional parts are left out. The source file's name and the notes between events are not
// written.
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
        doc["expect"] = FieldCodec<std::vector<InputExpectation>>::Write(expectations);
    }
    if (!frameTimes.empty()) {
        Json times = Json::array();
        for (const FrameTime& t : frameTimes) {
            times.push_back(Json::array({t.delta, t.steps}));
        }
        doc["frameTimes"] = std::move(times);
    }
    return doc;
}

bool InputTimeline::Write(const std::filesystem::path& file, std::string& error) const {
    // One event per line keeps recordings readable and easy to edit by hand.
    std::string text = "{\n  \"events\": [";
    for (std::size_t i = 0; i < events.size(); ++i) {
        Json line = InputEventToJson(events[i].second, events[i].first);
        // The frame is taken out and put in front by hand, so each line starts with it. substr(1)
        // drops the opening brace: {"a":1} at frame 12 becomes {"frame": 12, "a":1}. This relies
        // on an event having at least one other field.
        line.erase("frame");
        const std::string fields = line.dump();
        text += (i == 0 ? "\n    " : ",\n    ") + std::string("{\"frame\": ") +
                std::to_string(events[i].first) + ", " + fields.substr(1);
    }
    text += events.empty() ? "]" : "\n  ]";
    // What remains after the two erases is the end and the expectations, each on a single line.
    Json rest = ToJson();
    rest.erase("events");
    rest.erase("frameTimes");
    for (const auto& [key, value] : rest.items()) {
        text += ",\n  \"" + key + "\": " + value.dump();
    }
    // Frame times last, ten to a line: long, but out of the way of the events.
    if (!frameTimes.empty()) {
        text += ",\n  \"frameTimes\": [";
        for (std::size_t i = 0; i < frameTimes.size(); ++i) {
            // Entry 0 opens the first line and entries 10, 20 and so on start a new one; the
            // others follow after a comma.
            text += (i == 0 ? "\n    " : i % 10 == 0 ? ",\n    " : ", ") + FrameTimeText(frameTimes[i]);
        }
        text += "\n  ]";
    }
    text += "\n}\n";
    // Binary mode keeps the line ends the same on each platform, and an existing file is replaced.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    // Flushing first brings out errors still hidden in the buffer. A file that could not be opened
    // is also caught by the test below, as the stream has already failed.
    out.flush();
    if (!out) {
        error = file.string() + ": cannot be written";
        return false;
    }
    return true;
}

InputPlayer::InputPlayer(InputTimeline timeline) : m_timeline(std::move(timeline)) {}

// Returns the events due in the current frame and moves on by one, so it must be called exactly
// once per frame. With events at frames 0, 3 and 3, four calls return 1, 0, 0 and 2 events.
std::vector<InputEvent> InputPlayer::NextFrame() {
    std::vector<InputEvent> out;
    while (m_next < m_timeline.events.size() && m_timeline.events[m_next].first <= m_frame) {
        out.push_back(m_timeline.events[m_next].second);
        ++m_next;
    }
    ++m_frame;
    return out;
}

// Gives the time of the frame NextFrame will play next, without moving on. Frames beyond the list
// have none, so a timeline without times leaves the clock alone.
std::optional<FrameTime> InputPlayer::NextFrameTime() const {
    if (m_frame < 0 || static_cast<std::size_t>(m_frame) >= m_timeline.frameTimes.size()) {
        return std::nullopt;
    }
    return m_timeline.frameTimes[static_cast<std::size_t>(m_frame)];
}

bool InputPlayer::Finished() const {
    // With its last event at frame 4 and an end of 10, a timeline is finished after ten calls of
    // NextFrame, having played frames 0 to 9. Without an end it is finished once frame 4 has been
    // played, and an empty one is finished at once.
    return m_next >= m_timeline.events.size() && (!m_timeline.end || m_frame >= *m_timeline.end);
}

std::vector<std::string> UnmappedNames(const InputTimeline& timeline, const InputMap& map) {
    std::vector<std::string> messages;
    std::set<std::string, std::less<>> reported;
    for (const auto& [frame, event] : timeline.events) {
        const bool named =
            event.type == InputEvent::Type::VirtualButton || event.type == InputEvent::Type::VirtualAxis;
        // The insert comes last, so only missing names enter the set. Each is reported once, for
        // its earliest frame in a sorted timeline.
        if (!named || map.Has(event.name) || !reported.insert(event.name).second) {
            continue;
        }
        const char* kind = event.type == InputEvent::Type::VirtualButton ? "button" : "axis";
        messages.push_back(
            (timeline.sourceFile.empty() ? std::string("input timeline") : timeline.sourceFile) + ": the \"" +
            kind + "\" event of frame " + std::to_string(frame) + " names \"" + event.name +
            "\", which the input map does not hold");
    }
    return messages;
}

std::vector<std::string> CheckExpectations(const InputTimeline& timeline, const SceneManager& scenes) {
    std::vector<std::string> failures;
    for (const InputExpectation& e : timeline.expectations) {
        SceneObject* found = nullptr;
        // Scenes are searched in order and the first one holding the path wins.
        for (std::size_t i = 0; i < scenes.SceneCount() && found == nullptr; ++i) {
            found = scenes.SceneAt(i)->FindPath(e.object);
        }
        if (found == nullptr) {
            failures.push_back("Input expectation: no object \"" + e.object + "\"");
            continue;
        }
        const Vec3 at = found->GetTransform().Position();
        // Each axis is compared by itself, which makes a box and not a circle: with a tolerance of
        // 0.5, being off by 0.4 in both x and y passes, although the distance is about 0.57.
        const bool near = std::fabs(at.x - e.position.x) <= e.tolerance &&
                          std::fabs(at.y - e.position.y) <= e.tolerance &&
                          (!e.checkZ || std::fabs(at.z - e.position.z) <= e.tolerance);
        if (!near) {
            failures.push_back("Input expectation: \"" + e.object + "\" is at " + PositionText(at, e.checkZ) +
                               ", expected " + PositionText(e.position, e.checkZ) + " within " +
                               Number(e.tolerance));
        }
    }
    return failures;
}

} // namespace varo
