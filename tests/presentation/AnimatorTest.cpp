/*
 * Builds animator controllers from JSON, advances them by hand or by engine frames, and checks
 * states, fired events, animated properties and load errors. Most tests go through MakeAnimator,
 * which parses the text and attaches the controller to an object. From there parameters and Play
 * choose the state, and Advance moves time, takes transitions, fires events and applies tracks.
 * Tables of cases cover transitions, events and faulty controllers, with a case's name or JSON
 * printed when it fails.
 */
#include "platform/anim/Animator.h"

#include "platform/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace varo::test {

// Records the animation events it receives.
class AnimEventProbe : public Component {
public:
    void Note(std::string text) { notes.push_back(text); }
    void Count(int n) { total += n; }
    std::vector<std::string> notes;
    int total = 0;
};

// Makes both methods callable by name, which is how the "operation" field of an animation event
// finds them.
VARO_REGISTER_COMPONENT(AnimEventProbe) {
    type.Operation("Note", &AnimEventProbe::Note).Operation("Count", &AnimEventProbe::Count);
}

namespace {

// Idle comes first and is therefore the starting state. The transition to Hit has no "from" and so
// applies from any state, and Ground defaults to true so that Idle does not fall into Jump by
// itself.
const char* kMachine = R"({
  "parameters": [
    {"name": "Speed", "type": "float"},
    {"name": "Ground", "type": "bool", "default": true},
    {"name": "hit", "type": "trigger"},
    {"name": "n", "type": "int"}
  ],
  "clips": [
    {"name": "Idle", "length": 1, "loop": true},
    {"name": "HitClip", "length": 0.5}
  ],
  "states": [
    {"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Idle"}, {"name": "Jump"},
    {"name": "Hit", "clip": "HitClip"}, {"name": "Count"}
  ],
  "transitions": [
    {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Speed", "mode": "Greater", "threshold": 0.1}]},
    {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Speed", "mode": "Less", "threshold": 0.1}]},
    {"to": "Hit", "conditions": [{"parameter": "hit", "mode": "If"}]},
    {"from": "Hit", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Idle", "to": "Jump", "conditions": [{"parameter": "Ground", "mode": "IfNot"}]},
    {"from": "Idle", "to": "Count", "conditions": [{"parameter": "n", "mode": "Equals", "threshold": 3}]},
    {"from": "Count", "to": "Idle", "conditions": [{"parameter": "n", "mode": "NotEqual", "threshold": 3}]}
  ]
})";

class AnimatorMachine : public EngineTest {
protected:
    // Puts an Animator on the given object, or on a new one called "Animated" when none is passed.
    // Load problems are added as test failures but do not stop the test. The source name
    // "test.json" turns up again in the expected warnings.
    Animator& MakeAnimator(const char* json, SceneObject* on = nullptr) {
        SceneObject& o = on ? *on : Make("Animated");
        Animator& a = o.AddComponent<Animator>();
        std::vector<LoadProblem> found;
        a.SetController(AnimatorController::FromJson(Json::parse(json), "test.json", found));
        for (const auto& p : found) {
            ADD_FAILURE() << p.Text();
        }
        return a;
    }
};

// One row of the transition table: act prepares the animator, and expected is the state it must be
// in after one more Advance of zero.
struct TransitionCase {
    const char* name;
    std::function<void(Animator&)> act; // parameters set and steps advanced
    const char* expected;
};

TEST_F(AnimatorMachine, TransitionTable) {
    const std::vector<TransitionCase> cases = {
        {"starts in the first state", [](Animator&) {}, "Idle"},
        {"a float above its threshold", [](Animator& a) { a.SetFloat("Speed", 0.5f); }, "Walk"},
        {"a float at its threshold is not above it", [](Animator& a) { a.SetFloat("Speed", 0.1f); }, "Idle"},
        {"and back below it",
         [](Animator& a) {
             // 0.5 is above 0.1, so the Advance moves Idle to Walk. Speed 0 is then below 0.1, and
             // the loop's final Advance goes back to Idle.
             a.SetFloat("Speed", 0.5f);
             a.Advance(0.1f);
             a.SetFloat("Speed", 0.0f);
         },
         "Idle"},
        {"a trigger from any state", [](Animator& a) { a.SetTrigger("hit"); }, "Hit"},
        {"a reset trigger does nothing",
         [](Animator& a) {
             a.SetTrigger("hit");
             a.ResetTrigger("hit");
         },
         "Idle"},
        {"any-state transitions come first",
         [](Animator& a) {
             // Both conditions hold, and Idle to Walk stands earlier in the JSON, yet the
             // transition without a "from" wins.
             a.SetFloat("Speed", 1.0f);
             a.SetTrigger("hit");
         },
         "Hit"},
        {"exit time not reached",
         [](Animator& a) {
             // exitTime is a fraction of the clip: 1 times the 0.5 length of HitClip means leaving
             // after 0.5 seconds, so 0.4 is too short.
             a.SetTrigger("hit");
             a.Advance(0.4f);
         },
         "Hit"},
        {"exit time reached",
         [](Animator& a) {
             a.SetTrigger("hit");
             // The step that takes the trigger also counts towards the time in Hit, so this single
             // Advance reaches the exit time of 0.5.
             a.Advance(0.5f);
         },
         "Idle"},
        {"a false bool", [](Animator& a) { a.SetBool("Ground", false); }, "Jump"},
        {"an int equal", [](Animator& a) { a.SetInteger("n", 3); }, "Count"},
        {"an int no longer equal",
         [](Animator& a) {
             // n must differ from 3 before Count is left; with 2 the way back into Count stays
             // closed as well, so Idle holds.
             a.SetInteger("n", 3);
             a.Advance(0.1f);
             a.SetInteger("n", 2);
         },
         "Idle"},
        {"play jumps at once", [](Animator& a) { a.Play("Jump"); }, "Jump"},
    };
    for (const TransitionCase& c : cases) {
        // A new animator for each case keeps parameters and states from carrying over to the next.
        Animator& a = MakeAnimator(kMachine);
        c.act(a);
        // Zero time still evaluates the transitions, so parameters set last by act take effect
        // without moving any clip forward.
        a.Advance(0.0f);
        EXPECT_EQ(a.CurrentStateName(), c.expected) << c.name;
    }
}

TEST_F(AnimatorMachine, TriggerIsUsedUpByItsTransition) {
    Animator& a = MakeAnimator(kMachine);
    a.SetTrigger("hit");
    a.Advance(0.0f);
    EXPECT_EQ(a.CurrentStateName(), "Hit");
    // GetBool can read a trigger too; it is false again once a transition has used it.
    EXPECT_FALSE(a.GetBool("hit"));
    a.Advance(0.0f); // no second entry into Hit: time keeps running
    a.Advance(0.2f);
    // Only the 0.2 counts. Had the trigger survived, the any-state transition could enter Hit
    // again and restart this time.
    EXPECT_FLOAT_EQ(a.StateTime(), 0.2f);
    EXPECT_FLOAT_EQ(a.CurrentClipLength(), 0.5f);
}

TEST_F(AnimatorMachine, UnknownNamesAreReportedOnceAndIgnored) {
    Animator& a = MakeAnimator(kMachine);
    a.SetBool("Crouch", true);
    // The repeated call is what tests the "once": the log must hold the message a single time
    // after two tries.
    a.SetBool("Crouch", true);
    a.Play("Nowhere");
    EXPECT_EQ(
        log.Count(
            "Animator on \"Animated\": parameter \"Crouch\" does not exist in controller \"test.json\""),
        1u);
    EXPECT_TRUE(
        log.Contains("Animator on \"Animated\": state \"Nowhere\" does not exist in controller \"test.json\"",
                     LogLevel::Warning));
    EXPECT_EQ(a.CurrentStateName(), "Idle");
}

// The events sit on the critical spots: at the very start, inside and at the very end of a clip.
// In Once they are listed out of time order, and "Missing" names an operation the probe does not
// register.
const char* kEvents = R"({
  "clips": [
    {"name": "Loop", "length": 1, "loop": true, "events": [
      {"time": 0, "operation": "Note", "arg": "start"},
      {"time": 0.25, "operation": "Note", "arg": "quarter"},
      {"time": 1, "operation": "Note", "arg": "end"}]},
    {"name": "Once", "length": 1, "events": [
      {"time": 0.5, "operation": "Count", "arg": 2},
      {"time": 1, "operation": "Note", "arg": "done"},
      {"time": 0.75, "operation": "Missing"}]}
  ],
  "states": [{"name": "Loop", "clip": "Loop"}, {"name": "Once", "clip": "Once"}]
})";

// One row of the event table: each entry of steps is one Advance, and notes and total are what the
// probe must have gathered after the last of them.
struct EventCase {
    const char* name;
    const char* state;
    std::vector<float> steps;
    std::vector<std::string> notes;
    int total;
};

TEST_F(AnimatorMachine, EventTable) {
    // The wrap case runs to 0.3 + 0.8 = 1.1, so it passes "end" at 1 and "start" of the next round
    // before stopping at 0.1. A step of 2.1 does this twice, and events of each round come in time
    // order. In the case that is not fired twice, the first step lands exactly on 0.25, which
    // fires at once and not again in the second step.
    const std::vector<EventCase> cases = {
        {"an event at the entry time fires", "Loop", {0.1f}, {"start"}, 0},
        {"events passed in one step", "Loop", {0.3f}, {"start", "quarter"}, 0},
        {"an event is not fired twice", "Loop", {0.25f, 0.5f}, {"start", "quarter"}, 0},
        {"a loop wraps", "Loop", {0.3f, 0.8f}, {"start", "quarter", "end", "start"}, 0},
        {"several loops in one step",
         "Loop",
         {2.1f},
         {"start", "quarter", "end", "start", "quarter", "end", "start"},
         0},
        {"an argument reaches the operation", "Once", {0.6f}, {}, 2},
        {"a clip that does not loop ends", "Once", {0.9f, 0.5f, 3.0f}, {"done"}, 2},
    };
    for (const EventCase& c : cases) {
        // The object is named after the case, which is why the warning checked below contains a
        // case name.
        SceneObject& o = Make(c.name);
        AnimEventProbe& probe = o.AddComponent<AnimEventProbe>();
        Animator& a = MakeAnimator(kEvents, &o);
        a.Play(c.state);
        for (float s : c.steps) {
            a.Advance(s);
        }
        EXPECT_EQ(probe.notes, c.notes) << c.name;
        EXPECT_EQ(probe.total, c.total) << c.name;
    }
    // Only the last case gets to 0.75 in Once; the one before it stops at 0.6. A missing receiver
    // brings a warning, and the "done" event at 1 still fires.
    EXPECT_TRUE(log.Contains(
        "Animation event \"Missing\" of clip \"Once\" on \"a clip that does not loop ends\" has no receiver",
        LogLevel::Warning));
}

TEST_F(AnimatorMachine, TracksSetPoseColourAndActiveFlag) {
    SceneObject& root = Make("Robot");
    SceneObject& head = Make("Head", &root);
    SceneObject& light = Make("Light", &head);
    SpriteRenderer& sprite = head.AddComponent<SpriteRenderer>();
    // Track paths start at the object that holds the Animator, so "Head/Light" is a grandchild of
    // Robot and Robot itself is not named.
    Animator& a = MakeAnimator(R"({"states": [{"name": "Bob", "clip": {"length": 1, "loop": true, "tracks": [
        {"path": "Head", "property": "position.y", "keys": [[0, 0], [1, 2]]},
        {"path": "Head", "property": "rotation", "keys": [[0, 0], [1, 90]]},
        {"path": "Head", "property": "color.a", "keys": [[0, 1], [1, 0]]},
        {"path": "Head/Light", "property": "active", "keys": [[0, 1], [0.5, 0], [0.9, 1]]}]}}]})",
                               &root);
    a.Play("Bob");
    EXPECT_FLOAT_EQ(head.GetTransform().LocalPosition().y, 0.0f);
    // A quarter of the way along the keys gives 2 * 0.25 = 0.5 for y, 90 * 0.25 = 22.5 degrees and
    // 1 - 0.25 = 0.75 for alpha. The active flag keeps its first key until 0.5.
    a.Advance(0.25f);
    EXPECT_FLOAT_EQ(head.GetTransform().LocalPosition().y, 0.5f);
    EXPECT_NEAR(head.GetTransform().LocalEulerAngles().z, 22.5f, 1e-3f);
    EXPECT_FLOAT_EQ(sprite.color.a, 0.75f);
    EXPECT_TRUE(light.ActiveSelf());
    a.Advance(0.5f); // 0.75: held at the key of 0.5
    // The flag is stepped, not blended: between the keys at 0.5 and 0.9 a linear value would be
    // 0.625, but the 0 of the earlier key holds.
    EXPECT_FALSE(light.ActiveSelf());
    a.Advance(0.5f); // wraps to 0.25
    EXPECT_TRUE(light.ActiveSelf());
    EXPECT_FLOAT_EQ(head.GetTransform().LocalPosition().y, 0.5f);
}

TEST_F(AnimatorMachine, FrameStepUsesSpeedsAndStopsWhenDisabled) {
    Animator& a = MakeAnimator(R"({"states": [{"name": "S", "speed": 2, "clip": {"length": 10}}]})");
    a.speed = 1.5f;
    Step(); // the component's first frame
    const float before = a.StateTime();
    Step();
    // The animator's and the state's speeds multiply: 1.5 * 2 = 3 seconds of clip per second, so
    // one frame of 1/60 adds 3/60. Measuring from before leaves the first frame out of the sum.
    EXPECT_NEAR(a.StateTime() - before, 3.0f / 60.0f, 1e-5f);
    a.SetEnabled(false);
    // Frames go on while the animator is disabled, but its time must not move.
    Step(3);
    EXPECT_NEAR(a.StateTime() - before, 3.0f / 60.0f, 1e-5f);
}

TEST_F(AnimatorMachine, BadControllerNamesFileAndField) {
    struct Case {
        const char* json;
        const char* field;
        const char* message;
    };
    // Each controller has to yield exactly one problem with the path of the field at fault.
    // {"stats": []} also lacks states, yet just the unknown field is reported.
    const Case cases[] = {
        {R"({"states": [{"name": "A", "speed": "fast"}]})", "states[0].speed",
         "expected a number, got a string"},
        {R"({"states": [{"name": "A", "colour": 1}]})", "states[0].colour", "unknown field"},
        {R"({"stats": []})", "stats", "unknown field"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "hasExitTime": true}]})",
         "transitions[0].to", "required field missing"},
        {R"({"states": [{"name": "A", "clip": {"tracks": [{"property": "size"}]}}]})",
         "states[0].clip.tracks[0].property", "unknown value \"size\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})", "transitions[0]",
         "a transition needs conditions or an exit time"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "hasExitTime": true}]})",
         "transitions[0].to", "unknown state \"B\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "conditions": [{"parameter": "hit"}]}]})",
         "transitions[0].conditions[0].parameter", "unknown parameter \"hit\""},
        {R"({"states": [{"name": "A", "clip": "Walk"}]})", "states[0].clip", "unknown clip \"Walk\""},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1].name", "duplicate state \"A\""},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState", "unknown state \"B\""},
        {R"({"clips": [{"name": "C"}]})", "states", "a controller needs at least one state"},
    };
    for (const Case& c : cases) {
        std::vector<LoadProblem> found;
        EXPECT_EQ(AnimatorController::FromJson(Json::parse(c.json), "Bad.json", found), nullptr) << c.json;
        // Guards the found[0] accesses below; a wrong count ends the whole test, including the
        // remaining cases.
        ASSERT_EQ(found.size(), 1u) << c.json;
        EXPECT_EQ(found[0].file, "Bad.json");
        EXPECT_EQ(found[0].field, c.field) << c.json;
        // Looks for the text anywhere in the message, so a case may give just the telling part of
        // it.
        EXPECT_NE(found[0].message.find(c.message), std::string::npos) << found[0].message;
    }
}

TEST_F(AnimatorMachine, AStateMayHoldItsOwnClip) {
    std::vector<LoadProblem> found;
    const auto ctl = AnimatorController::FromJson(Json::parse(R"({
        "clips": [{"name": "Shared", "length": 2}],
        "states": [{"name": "Blink", "clip": {"tracks": [{"property": "color.a", "keys": [[0, 1], [0.4, 0]]}],
                                              "events": [{"time": 0.7, "operation": "Note", "arg": "x"},
                                                         {"time": 0.1, "operation": "Note"}]}},
                   {"name": "Rest", "clip": "Shared"}]})"),
                                                  "Own.json", found);
    ASSERT_NE(ctl, nullptr) << (found.empty() ? "" : found[0].Text());
    // The clip written inside the state joins the shared ones in the same list, which makes two.
    ASSERT_EQ(ctl->clips.size(), 2u);
    // States refer to clips by index, not by pointer, so the clip has to be looked up in the
    // controller's list.
    const AnimationClip& own = ctl->clips[static_cast<std::size_t>(ctl->states[0].clip)];
    EXPECT_EQ(own.name, "Blink") << "an unnamed clip takes its state's name";
    // No length is given, so it comes from the content: the last key is at 0.4 and the latest
    // event at 0.7, although that event is listed first.
    EXPECT_FLOAT_EQ(own.length, 0.7f) << "up to the last key or event";
    // Shared keeps index 0, so adding Blink's own clip does not shift references to the listed
    // clips.
    EXPECT_EQ(ctl->states[1].clip, 0);
}

} // namespace
} // namespace varo::test
