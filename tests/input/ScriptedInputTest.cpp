/*
 * Plays input from timelines instead of devices and checks that the game reacts as it would to a
 * player. Some tests run the shipped demo scene in an engine of its own, record what happens and
 * compare whole runs frame by frame; others step the fixture's engine and read Input after each
 * frame. A timeline lists events by frame number, counted from the first frame after playing
 * starts. The rest covers its JSON form: exact error messages, loading of the timeline files and
 * the round trip through ToJson.
 */
#include "platform/input/ScriptedInput.h"

#include "platform/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/InputDemoMover.h"
#include "platform/input/InputModule.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

// A text that does not parse is reported as a failure, but the calling test goes on with an empty
// timeline instead of reading a missing value. The name t.json is what appears in messages.
InputTimeline Parse(const std::string& text) {
    std::string error;
    auto timeline = InputTimeline::Parse(Json::parse(text), "t.json", error);
    EXPECT_TRUE(timeline) << error;
    return timeline.value_or(InputTimeline{});
}

// Holds copies only, because the engine and its scene are gone when RunDemo returns. The two
// vectors get one entry per frame, so an index is a frame number.
struct DemoRun {
    std::vector<Vec3> positions; // the player, frame by frame
    std::vector<float> horizontal;
    InputTimeline recorded;
    std::vector<std::string> failures;
    int jumps = 0;
    long frames = 0;
};

// The demo scene in a fresh engine, driven by `timeline` (or by `live` device events queued
// at their frames) until the engine is asked to quit.
DemoRun RunDemo(const InputTimeline* timeline, const std::vector<std::pair<int, InputEvent>>& live = {}) {
    Log::SetQuiet(true);
    EngineConfig config;
    config.dataDir = ShippedDataDir();
    Engine engine(config);
    EXPECT_NE(engine.Scenes().LoadSceneNow("InputDemo"), nullptr);
    InputModule& module = engine.AddModule(std::make_unique<InputModule>());
    // Recording begins before the first frame, so the recorded frame numbers line up with those of
    // a later replay.
    module.StartRecording();
    if (timeline != nullptr) {
        // The second argument asks the engine to quit when the timeline ends, and that is what
        // stops the loop below.
        module.Play(*timeline, true);
    }
    // The pointer is used until the run is over, so the demo scene must keep its Player for the
    // whole time.
    SceneObject* player = engine.Scenes().ActiveScene()->FindPath("Player");
    DemoRun run;
    // The cap of 400 frames bounds a run that nobody asks to quit, such as one driven by live
    // events alone.
    for (int frame = 0; frame < 400 && !engine.QuitRequested(); ++frame) {
        // Goes through the whole list in each frame, which keeps the order of events that share a
        // frame. A tap depends on this: its press must be queued before its release.
        for (const auto& [at, event] : live) {
            if (at == frame) {
                module.Queue(event);
            }
        }
        engine.Frame();
        ++run.frames;
        run.positions.push_back(player->GetTransform().Position());
        run.horizontal.push_back(Input::GetAxis("Horizontal"));
    }
    run.recorded = module.Recorder()->Timeline();
    if (timeline != nullptr) {
        // Expectations are checked against the scene as the last frame left it, so this has to
        // happen before the engine is destroyed.
        run.failures = CheckExpectations(*timeline, engine.Scenes());
    }
    run.jumps = player->GetComponent<InputDemoMover>()->jumps;
    return run;
}

TEST(InputScriptedTest, TheDemoTimelineMovesThePlayerWhereTheFileSays) {
    std::string error;
    auto timeline = InputTimeline::Load(TestDataDir() / "input" / "InputDemo.json", error);
    ASSERT_TRUE(timeline) << error;
    const DemoRun run = RunDemo(&*timeline);
    EXPECT_EQ(run.frames, 150) << "the run stops at the timeline's end frame";
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(run.failures.empty()) << run.failures.front();
    EXPECT_EQ(run.jumps, 2) << "Space, then pad A";
    EXPECT_NEAR(run.positions.back().x, 3.0f, 1e-3f);
    EXPECT_NEAR(run.positions.back().y, 1.5f, 1e-3f);

    // somewhere else, the same check fails and says where the object is
    InputTimeline moved = *timeline;
    // Only the expectations are replaced. The events are the same, so the player again ends at x
    // 3, which is 2 away from the expected 1 and far outside the tolerance of 0.01. An object that
    // does not exist is reported too and not skipped.
    moved.expectations = {{"Player", {1.0f, 1.5f, 0.0f}, false, 0.01f}, {"Nobody", {}, false, 0.01f}};
    const DemoRun wrong = RunDemo(&moved);
    const std::vector<std::string> expected = {
        "Input expectation: \"Player\" is at (3.000, 1.500), expected (1.000, 1.500) within 0.010",
        "Input expectation: no object \"Nobody\""};
    EXPECT_EQ(wrong.failures, expected);
}

TEST(InputScriptedTest, ARecordedSessionReplaysExactly) {
    auto key = KeyEvent;
    const InputEvent stick = PadAxisEvent(PadAxis::LeftX, -0.8f);
    const InputEvent still = PadAxisEvent(PadAxis::LeftX, 0.0f);
    // taps within one frame, overlapping keys, a stick: what a player does
    const std::vector<std::pair<int, InputEvent>> live = {
        {2, key(Key::D, true)},
        {9, key(Key::Space, true)},
        {9, key(Key::Space, false)},
        {14, key(Key::A, true)},
        {15, key(Key::D, false)},
        {30, key(Key::A, false)},
        {40, stick},
        {55, still},
        {56, key(Key::W, true)},
        {70, key(Key::W, false)},
    };
    DemoRun played = RunDemo(nullptr, live);
    // Gives the recording an end, so that the replay quits by itself after 90 frames. The last
    // event is at frame 70, which leaves 20 frames for the movement to settle.
    played.recorded.end = 90;
    const DemoRun replayed = RunDemo(&played.recorded);
    // Must hold before the loop, which indexes the replay's positions up to frame 89.
    ASSERT_EQ(replayed.frames, 90);
    for (std::size_t i = 0; i < 90; ++i) {
        // Exact comparison on purpose: a replay has to repeat the same calculations, not come
        // close. The first difference ends the test, since later frames would only carry it on.
        ASSERT_EQ(replayed.positions[i], played.positions[i]) << "frame " << i;
        ASSERT_EQ(replayed.horizontal[i], played.horizontal[i]) << "frame " << i;
    }
    EXPECT_EQ(replayed.jumps, 1);
    // the recording survives its file form
    const auto path = std::filesystem::path(::testing::TempDir()) / "recorded_session.json";
    std::string error;
    ASSERT_TRUE(played.recorded.Write(path, error)) << error;
    auto reread = InputTimeline::Load(path, error);
    ASSERT_TRUE(reread) << error;
    // Comparing the JSON forms covers the events and the end frame in one check.
    EXPECT_EQ(reread->ToJson(), played.recorded.ToJson());
}

class InputScriptedFrameTest : public EngineTest {
protected:
    // Adds the module on first use, when the fixture's engine exists, and returns the same one
    // after that, so repeated calls do not add a second module.
    InputModule& Module() {
        if (m_module == nullptr) {
            m_module = &GetEngine().AddModule(std::make_unique<InputModule>());
        }
        return *m_module;
    }

private:
    InputModule* m_module = nullptr;
};

TEST_F(InputScriptedFrameTest, NamedButtonsAndAxesCanBeHeldDirectly) {
    Module().Play(Parse(R"({"events": [
        {"frame": 0, "button": "Jump", "down": true},
        {"frame": 1, "button": "Jump", "down": false},
        {"frame": 1, "axis": "Horizontal", "value": 0.5},
        {"frame": 3, "axis": "Horizontal", "value": null},
        {"frame": 3, "pointer": [640, 360]},
        {"frame": 3, "mouseButton": 0, "down": true}]})"));
    // The first Step after Play is frame 0, so the four steps of this test run frames 0 to 3.
    Step();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    Step();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    // An axis set by name takes its value at once. It does not ramp up as a key does, so the
    // smoothed and the raw reading agree.
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.5f);
    Step();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f) << "held until released";
    // A null value in the timeline releases the axis, which is different from holding it at 0.
    Step();
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::PointerPosition(), Vec3(640, 360, 0));
    EXPECT_TRUE(Input::GetButtonDown("ClicInput"));
    // Without an "end" field the timeline is over once the frame of its last event has run.
    EXPECT_FALSE(Module().Playing());
}

// Mouse events made up from a touch move the pointer but not the mouse itself: the "Mouse X"
// axis and MousePosition leave them out. Notes between events are skipped.
TEST_F(InputScriptedFrameTest, TouchMadeMouseEventsAreTold) {
    const InputTimeline timeline = Parse(R"({"events": [
        "the mouse, then a finger's copy of it",
        {"frame": 0, "pointer": [100, 100]},
        {"frame": 1, "pointer": [300, 200], "fromTouch": true},
        {"frame": 1, "mouseButton": 0, "down": true, "fromTouch": true}]})");
    // The array has four items, but the note is dropped, so the flagged button press is at index
    // 2. Each item is a pair of frame number and event.
    ASSERT_EQ(timeline.events.size(), 3u);
    EXPECT_TRUE(timeline.events[2].second.fromTouch);
    Module().Play(timeline);
    Step();
    EXPECT_EQ(Input::MousePosition(), Vec3(100, 100, 0));
    Step();
    EXPECT_EQ(Input::PointerPosition(), Vec3(300, 200, 0));
    EXPECT_EQ(Input::MousePosition(), Vec3(100, 100, 0));
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    // The flag affects only movement and mouse position: the button still counts as held.
    EXPECT_TRUE(Input::GetMouseButton(0));
    std::string error;
    // The flag also has to survive being written out, or a recorded touch session would replay as
    // mouse movement.
    const auto again = InputTimeline::Parse(timeline.ToJson(), "again", error);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->events[1].second.fromTouch);
}

TEST_F(InputScriptedFrameTest, DeviceEventsAreIgnoredWhileATimelinePlays) {
    // There are no events, but "end" keeps the timeline playing for two frames, and that is enough
    // to shut out the devices.
    Module().Play(Parse(R"({"events": [], "end": 2})"));
    InputEvent space;
    space.type = InputEvent::Type::Key;
    space.code = static_cast<int>(Key::Space);
    space.down = true;
    Module().Queue(space);
    Step();
    EXPECT_FALSE(Input::GetKey(Key::Space));
    Step();
    // Queued after both frames have been played, so this press is heard.
    Module().Queue(space);
    Step();
    EXPECT_TRUE(Input::GetKey(Key::Space)) << "the devices are heard again after the timeline";
    EXPECT_FALSE(GetEngine().QuitRequested()) << "only asked to quit when told so";
}

// An overlay (a replay watched in the game) stands in for the devices; the player is still heard
// beneath it and recorded, and its end leaves held only what the player holds.
TEST_F(InputScriptedFrameTest, AnOverlayStandsInForTheDevicesAndLetsGoWhatItHeld) {
    InputModule& module = Module();
    module.StartRecording();
    // The player is already holding A when the overlay starts. This is frame 0 of the recording.
    module.Queue(KeyEvent(Key::A, true));
    Step();
    module.PlayOverlay(Parse(R"({"events": [{"frame": 0, "key": "D", "down": true}], "end": 3})"));
    module.Queue(KeyEvent(Key::A, false));
    Step();
    EXPECT_TRUE(Input::GetKey(Key::D)) << "the overlay's key";
    // Applying the release now would mix the player's input into the replay being watched, so A
    // stays held until the overlay is over.
    EXPECT_TRUE(Input::GetKey(Key::A)) << "the player's release waits";
    ASSERT_EQ(module.LiveEvents().size(), 1u) << "but is heard";
    // Together with the step above these make up the three frames of the overlay. It takes one
    // frame more until its key is let go and the waiting release is applied.
    Step(2);
    EXPECT_FALSE(module.OverlayPlaying());
    Step();
    EXPECT_FALSE(Input::GetKey(Key::D)) << "let go once the overlay is over";
    EXPECT_FALSE(Input::GetKey(Key::A)) << "the release beneath it applied";
    const auto& recorded = module.Recorder()->Timeline().events;
    ASSERT_EQ(recorded.size(), 2u) << "the player's input, not the overlay's";
    // The release is recorded at frame 1, when the player made it, and not at frame 4, when it
    // took effect.
    EXPECT_EQ(recorded[1].first, 1);
    EXPECT_FALSE(recorded[1].second.down);
}

// The game reads buttons and axes by their input-map names: a timeline holding another name would
// do nothing, so playing it says so once per name, at the first event that uses it.
TEST_F(InputScriptedFrameTest, NamesMissingFromTheInputMapAreToldWhenTheTimelinePlays) {
    std::string error;
    // Parsing succeeds in spite of the wrong names. They are checked against the input map only
    // when the timeline is played.
    auto timeline = InputTimeline::Parse(Json::parse(R"({"events": [
        {"frame": 0, "button": "Jump", "down": true},
        {"frame": 1, "button": "Jumpp", "down": true},
        {"frame": 2, "button": "Jumpp", "down": false},
        {"frame": 2, "axis": "Horizontall", "value": 1}]})"),
                                         "typo.json", error);
    ASSERT_TRUE(timeline) << error;
    Module().Play(*timeline);
    Step(4);
    const std::vector<std::string> expected = {
        "Input: typo.json: the \"button\" event of frame 1 names \"Jumpp\", which the input map does not "
        "hold",
        "Input: typo.json: the \"axis\" event of frame 2 names \"Horizontall\", which the input map does not "
        "hold"};
    std::vector<std::string> warnings;
    // Gathers the warnings and compares the full list, so a second message about Jumpp at frame 2,
    // or any unrelated warning, would fail the test.
    for (const LogEntry& entry : log.Entries()) {
        if (entry.level == LogLevel::Warning) {
            warnings.push_back(entry.text);
        }
    }
    EXPECT_EQ(warnings, expected);
}

TEST(InputScriptedTest, BadTimelinesNameTheFileAndTheEntry) {
    struct Case {
        const char* text;
        const char* error;
    };
    // The limit 2160000 is ten hours at 60 frames a second: 10 * 3600 * 60. The number 4294967296
    // is 2 to the power of 32 and would become 0 if cut to 32 bits, so a wrapped button or touch
    // would pass for a valid one. When a file has several problems, as in the first case, they are
    // joined by line breaks.
    const Case cases[] = {
        {R"({"event": []})",
         "t.json: field \"event\": unknown field\nt.json: field \"events\": required field missing"},
        {R"({"events": [{"key": "Space", "down": true}]})",
         "t.json: field \"events[0].frame\": required field missing"},
        {R"({"events": [{"frame": 0, "key": "Spaec", "down": true}]})",
         "t.json: field \"events[0].key\": unknown key \"Spaec\""},
        {R"({"events": ["a note", {"frame": 1, "key": "A", "down": true}, {"frame": 2, "key": "A"}]})",
         "t.json: field \"events[2].down\": required field missing"},
        {R"({"events": [{"frame": 0, "key": "A", "down": "yes"}]})",
         "t.json: field \"events[0].down\": expected a boolean, got a string"},
        {R"({"events": [{"frame": 0, "key": "A", "down": true, "pad": 1}]})",
         "t.json: field \"events[0].pad\": unknown field for a \"key\" entry"},
        {R"({"events": [{"frame": 0, "touch": 0, "phase": "Stationary", "position": [1, 2]}]})",
         "t.json: field \"events[0].phase\": expected \"Began\", \"Moved\", \"Ended\" or \"Canceled\""},
        {R"({"events": [{"frame": 0, "padButton": "Z", "down": true}]})",
         "t.json: field \"events[0].padButton\": unknown pad button \"Z\""},
        {R"({"events": [{"frame": 0, "pad": 16, "padAxis": "LeftX", "value": 1}]})",
         "t.json: field \"events[0].pad\": must be 0 to 15"},
        {R"({"events": [{"frame": 0, "jump": true}]})",
         "t.json: field \"events[0]\": not an input event (expected key, mouseButton, pointer, wheel, "
         "connected, "
         "padButton, padAxis, touch, button or axis)"},
        {R"({"events": [], "end": -1})", "t.json: field \"end\": must be 0 to 2160000"},
        // frames beyond ten hours would keep a headless run going for ever
        {R"({"events": [{"frame": 9223372036854775807, "key": "A", "down": true}]})",
         "t.json: field \"events[0].frame\": must be 0 to 2160000"},
        {R"({"events": [], "end": 2160001})", "t.json: field \"end\": must be 0 to 2160000"},
        // device numbers beyond what the engine has are refused, never wrapped
        {R"({"events": [{"frame": 0, "pad": 0, "padButton": 4294967296, "down": true}]})",
         "t.json: field \"events[0].padButton\": unknown pad button 4294967296"},
        {R"({"events": [{"frame": 0, "touch": 10, "phase": "Began", "position": [1, 2]}]})",
         "t.json: field \"events[0].touch\": must be 0 to 9"},
        {R"({"events": [{"frame": 0, "touch": 4294967296, "phase": "Began", "position": [1, 2]}]})",
         "t.json: field \"events[0].touch\": integer out of range"},
        {R"({"events": [{"frame": 0, "mouseButton": 4294967296, "down": true}]})",
         "t.json: field \"events[0].mouseButton\": integer out of range"},
        // a recording's frame times: [seconds, steps], within a frame's cut and a sane step count
        {R"({"events": [], "frameTimes": [[0.02, 1], [-0.01, 0]]})",
         "t.json: field \"frameTimes[1]\": seconds must be 0 to 0.333"},
        {R"({"events": [], "frameTimes": [[0.02, 101]]})",
         "t.json: field \"frameTimes[0]\": steps must be 0 to 100"},
        {R"({"events": [], "frameTimes": [[0.02]]})",
         "t.json: field \"frameTimes[0]\": expected [seconds, steps], got [0.02]"},
        {R"({"events": [], "expect": [{"object": "P", "position": [1]}]})",
         "t.json: field \"expect[0].position\": expected an array of 2 to 3 numbers, got an array of 1"},
    };
    for (const Case& c : cases) {
        std::string error;
        // On failure Parse returns an empty optional and puts the reason into error. The text is
        // compared in full, including the file name and the path of the field.
        EXPECT_FALSE(InputTimeline::Parse(Json::parse(c.text), "t.json", error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

// Timelines are the JSON files whose top level holds "events" (animator controllers keep theirs
// inside clips).
TEST(InputScriptedTest, EveryTimelineShippedOrUsedByTestsLoads) {
    int timelines = 0;
    for (const auto& dir : {TestDataDir(), ShippedDataDir()}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
            if (entry.path().extension() != ".json") {
                continue;
            }
            std::ifstream in(entry.path());
            // The arguments ask the JSON library to report bad syntax without throwing and to
            // accept comments. A file that cannot be parsed gives a discarded value, which is not
            // an object, so it is passed over here.
            const Json doc = Json::parse(in, nullptr, false, true);
            if (!doc.is_object() || !doc.contains("events")) {
                continue;
            }
            std::string error;
            EXPECT_TRUE(InputTimeline::Load(entry.path(), error)) << error;
            ++timelines;
        }
    }
    // Guards against a scan that finds nothing, for example after a folder is moved, and would
    // otherwise pass without testing a single file.
    EXPECT_GE(timelines, 5);
}

TEST(InputScriptedTest, EveryEventKindSurvivesTheTimelineForm) {
    // Has one event of each kind, with values that are easy to lose on the way: a negative wheel
    // step, a pad number other than 0, a pad's name and the null that releases an axis.
    const InputTimeline timeline = Parse(R"({"events": [
        {"frame": 0, "key": "LeftArrow", "down": true},
        {"frame": 0, "mouseButton": 3, "down": true},
        {"frame": 1, "pointer": [1.5, 2], "delta": [0.5, -1]},
        {"frame": 1, "wheel": [0, -1]},
        {"frame": 2, "pad": 1, "connected": true, "name": "Pad"},
        {"frame": 2, "pad": 1, "padButton": "DpadUp", "down": true},
        {"frame": 2, "pad": 1, "padAxis": "RightTrigger", "value": 0.25},
        {"frame": 3, "touch": 2, "phase": "Canceled", "position": [3, 4]},
        {"frame": 4, "button": "Fire1", "down": false},
        {"frame": 4, "axis": "Vertical", "value": null}], "end": 5})");
    ASSERT_EQ(timeline.events.size(), 10u);
    std::string error;
    const auto again = InputTimeline::Parse(timeline.ToJson(), "again", error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(again->ToJson(), timeline.ToJson());
}

} // namespace
} // namespace varo::test
