#pragma once

#include "platform/FrameClock.h"
#include "platform/input/InputEvent.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace varo {

class InputMap;
class SceneManager;

// Where an object should stand once a scripted run is over.
struct InputExpectation {
    std::string object; // path from a scene root, "Player" or "Level/Player"
    Vec3 position;
    bool checkZ = false;
    float tolerance = 0.01f;

    static void Describe(Fields<InputExpectation>& f);
};

// A scripted input session: events by frame, an optional last frame and expectations.
//   {"events": [{"frame": 0, "key": "RightArrow", "down": true}, ...],
//    "end": 120,
//    "expect": [{"object": "Player", "position": [2.5, 0], "tolerance": 0.05}]}
// Frame 0 is the first frame played. Events of one frame apply in the order of the file.
// A recording also holds each frame's time, "frameTimes": [[delta, steps], ...] (frame 0 first):
// played back, those frames last as long and run as many physics steps as they did, so the run
// goes exactly the same way at any frame rate. Without them (a timeline written by hand) the
// frames take the engine's own time.
struct InputTimeline {
    std::vector<std::pair<std::int64_t, InputEvent>> events; // sorted by frame, file order kept
    std::vector<FrameTime> frameTimes;                       // by frame; may be empty
    std::optional<std::int64_t> end;                         // the run stops after this many frames
    std::vector<InputExpectation> expectations;
    std::string sourceFile; // where it was read from, for messages (not part of the timeline form)

    // Null when the document is not a timeline; `error` then holds one line per problem, each
    // naming the file, the entry and the field.
    static std::optional<InputTimeline> Parse(const Json& doc, const std::string& file, std::string& error);
    static std::optional<InputTimeline> Load(const std::filesystem::path& file, std::string& error);
    Json ToJson() const;
    bool Write(const std::filesystem::path& file, std::string& error) const;
};

// Plays a timeline one frame at a time.
class InputPlayer {
public:
    explicit InputPlayer(InputTimeline timeline);
    // The events of the next frame, in order; then that frame counts as played.
    std::vector<InputEvent> NextFrame();
    std::int64_t FramesPlayed() const { return m_frame; }
    // Every event played and the end frame (if any) reached.
    bool Finished() const;
    bool EndReached() const { return m_timeline.end && m_frame >= *m_timeline.end; }
    // The recorded time of the frame NextFrame plays next, if the timeline holds one.
    std::optional<FrameTime> NextFrameTime() const;
    const InputTimeline& Timeline() const { return m_timeline; }

private:
    InputTimeline m_timeline;
    std::size_t m_next = 0;
    std::int64_t m_frame = 0;
};

// Collects every event applied, frame by frame, into a timeline that replays the session.
class InputRecorder {
public:
    void Record(std::int64_t frame, const InputEvent& event) { m_timeline.events.emplace_back(frame, event); }
    void SetFrameCount(std::int64_t frames) { m_timeline.end = frames; }
    void RecordFrameTime(FrameTime time) { m_timeline.frameTimes.push_back(time); }
    const InputTimeline& Timeline() const { return m_timeline; }

private:
    InputTimeline m_timeline;
};

// One message per button or axis name that the timeline holds and the map does not, naming the
// first event that uses it: the game never reads such a name, so the event would do nothing.
std::vector<std::string> UnmappedNames(const InputTimeline& timeline, const InputMap& map);

// One message per expectation that does not hold (an object missing or standing elsewhere).
std::vector<std::string> CheckExpectations(const InputTimeline& timeline, const SceneManager& scenes);

} // namespace varo
