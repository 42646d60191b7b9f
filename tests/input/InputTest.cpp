/*
 * Feeds device events into an InputModule and checks what the static Input queries report
 * afterwards. Events are queued, by hand or translated from SDL events, and take effect when the
 * engine steps a frame; queries made after that step see the state and the edges of that frame.
 * Edges such as down and up last one frame, so many tests step an empty frame to clear them. The
 * last tests need no engine: they parse an input map from JSON and convert control names both
 * ways.
 */
#include "platform/input/Input.h"

#include "platform/input/InputModule.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// The shipped input map, fed by queued device events one frame at a time.
class InputTest : public EngineTest {
protected:
    // The base SetUp has to run first, because the module is added to the engine it prepares. The
    // engine takes ownership through the unique_ptr, and the fixture keeps only a plain pointer
    // for queueing events.
    void SetUp() override {
        EngineTest::SetUp();
        module = &GetEngine().AddModule(std::make_unique<InputModule>());
    }
    // Queues the whole list before a single Step, so its events land in the same frame in the
    // given order. Without arguments it advances one frame with no new input, which is how held
    // states and expired edges are checked.
    void Frame(std::initializer_list<InputEvent> events = {}) {
        for (const InputEvent& e : events) {
            module->Queue(e);
        }
        Step();
    }
    InputModule* module = nullptr;
};

// The three flags are independent: a tap within one frame gives down and up together while held is
// false.
struct Edges {
    bool down, held, up;
};
Edges ButtonEdges(const char* name) {
    return {Input::GetButtonDown(name), Input::GetButton(name), Input::GetButtonUp(name)};
}
// Compares flag by flag instead of as a whole, so that a failure names the button, the flag and
// the moment.
void ExpectEdges(const char* name, Edges expected, const char* when) {
    const Edges got = ButtonEdges(name);
    EXPECT_EQ(got.down, expected.down) << name << " down, " << when;
    EXPECT_EQ(got.held, expected.held) << name << " held, " << when;
    EXPECT_EQ(got.up, expected.up) << name << " up, " << when;
}

TEST_F(InputTest, EveryNamedInputOfTheGameIsInTheShippedMap) {
    for (const char* name :
         {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Jump", "Fire1", "Cancel", "Submit", "Select",
          "Pause", "Play", "Restart", "PowerNavigation", "ClicInput"}) {
        EXPECT_TRUE(Input::HasAxis(name)) << name;
    }
    // A misspelt name shows that HasAxis can answer no. The question itself must not log an error,
    // as the next check requires.
    EXPECT_FALSE(Input::HasAxis("Jumpp"));
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(InputTest, ButtonsGoDownAreHeldAndGoUpThroughEachMappedControl) {
    struct Case {
        const char* button;
        InputEvent press;
        InputEvent release;
    };
    // Each row is one physical control of a button, and a button with several controls has a row
    // for each tested one. The same control may serve several buttons: mouse button 0 drives
    // Fire1, Select and ClicInput.
    const Case cases[] = {
        {"Jump", KeyEvent(Key::Space, true), KeyEvent(Key::Space, false)},
        {"Jump", PadButtonEvent(0, true), PadButtonEvent(0, false)},
        {"Fire1", KeyEvent(Key::LeftControl, true), KeyEvent(Key::LeftControl, false)},
        {"Fire1", MouseButtonEvent(0, true), MouseButtonEvent(0, false)},
        {"Cancel", KeyEvent(Key::Escape, true), KeyEvent(Key::Escape, false)},
        {"Cancel", PadButtonEvent(1, true), PadButtonEvent(1, false)},
        {"Submit", KeyEvent(Key::Return, true), KeyEvent(Key::Return, false)},
        {"Select", MouseButtonEvent(0, true), MouseButtonEvent(0, false)},
        {"Pause", KeyEvent(Key::P, true), KeyEvent(Key::P, false)},
        {"Pause", PadButtonEvent(6, true), PadButtonEvent(6, false)},
        {"Play", PadButtonEvent(3, true), PadButtonEvent(3, false)},
        {"Restart", KeyEvent(Key::R, true), KeyEvent(Key::R, false)},
        {"PowerNavigation", PadButtonEvent(9, true), PadButtonEvent(9, false)},
        {"PowerNavigation", KeyEvent(Key::E, true), KeyEvent(Key::E, false)},
        {"ClicInput", MouseButtonEvent(0, true), MouseButtonEvent(0, false)},
        {"ClicInput", KeyEvent(Key::Return, true), KeyEvent(Key::Return, false)},
    };
    // All rows run on the same module, so each has to end with its control released and its edges
    // gone before the next one begins.
    for (const Case& c : cases) {
        Frame({c.press});
        ExpectEdges(c.button, {true, true, false}, "the frame it is pressed");
        Frame();
        ExpectEdges(c.button, {false, true, false}, "while held");
        Frame({c.release});
        ExpectEdges(c.button, {false, false, true}, "the frame it is released");
        Frame();
        ExpectEdges(c.button, {false, false, false}, "after");
        // a press and a release between two frames is still seen
        Frame({c.press, c.release});
        ExpectEdges(c.button, {true, false, true}, "a tap within one frame");
        // Lets the up edge of the tap expire, or the next row would start with it still set.
        Frame();
    }
    // controls of other buttons do not leak into this one
    Frame({KeyEvent(Key::Space, true)});
    EXPECT_FALSE(Input::GetButton("Cancel"));
    EXPECT_EQ(Errors(), 0u);
}

// A button is held while at least one of its controls is. Releasing Space with pad button 0 still
// down gives no up edge and no second down edge; the up edge comes with the last release.
TEST_F(InputTest, ReleasingOneOfTwoHeldControlsKeepsTheButtonHeld) {
    Frame({KeyEvent(Key::Space, true), PadButtonEvent(0, true)});
    Frame({KeyEvent(Key::Space, false)});
    ExpectEdges("Jump", {false, true, false}, "one control still held");
    Frame({PadButtonEvent(0, false)});
    ExpectEdges("Jump", {false, false, true}, "both released");
}

TEST_F(InputTest, RawKeysMouseButtonsAndAnyKey) {
    EXPECT_FALSE(Input::AnyKey());
    // These queries take a key or button number and do not go through the names of the input map.
    // Mouse button 6 and pad button 19 are the highest numbers that work, as the reads of 7 and 20
    // below show.
    Frame({KeyEvent(Key::F10, true), MouseButtonEvent(6, true)});
    EXPECT_TRUE(Input::GetKeyDown(Key::F10));
    EXPECT_TRUE(Input::GetKey(Key::F10));
    EXPECT_TRUE(Input::GetMouseButtonDown(6));
    EXPECT_TRUE(Input::AnyKey());
    EXPECT_TRUE(Input::AnyKeyDown());
    // F10 and the mouse button go up in the frame in which the pad button goes down, so AnyKey can
    // be true below only if pad buttons count as well.
    Frame({KeyEvent(Key::F10, false), MouseButtonEvent(6, false), PadButtonEvent(19, true)});
    EXPECT_TRUE(Input::GetKeyUp(Key::F10));
    EXPECT_TRUE(Input::GetMouseButtonUp(6));
    EXPECT_TRUE(Input::GetPadButton(19));
    EXPECT_TRUE(Input::AnyKey());
    EXPECT_FALSE(Input::GetMouseButton(7)); // out of range reads idle
    EXPECT_FALSE(Input::GetPadButton(20));
}

TEST_F(InputTest, KeyAxisRampsBySensitivityReturnsByGravityAndSnaps) {
    // The change per frame is 0.05, so a full press takes 20 frames to get from 0 to 1.
    const float step = 3.0f / 60.0f; // sensitivity and gravity 3, 60 frames a second
    Frame({KeyEvent(Key::RightArrow, true)});
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), step, 1e-5f);
    // Nine more frames make ten since the press, and 10 * 0.05 = 0.5.
    Step(9);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 10 * step, 1e-4f);
    // Twenty-five frames would add up to 1.25 without the limit. The value is compared exactly
    // because it has to stop at 1.
    Step(15);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 1.0f); // never beyond the pressed direction

    Frame({KeyEvent(Key::RightArrow, false)});
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 1.0f - step, 1e-5f);
    // Five frames after the release, gravity has taken the axis from 1 to 0.75. It is still
    // clearly positive, which the snap check below needs.
    Step(4);
    const float partway = Input::GetAxis("Horizontal");
    EXPECT_NEAR(partway, 1.0f - 5 * step, 1e-4f);

    // snap: the opposite direction starts from 0 instead of sliding through
    Frame({KeyEvent(Key::A, true)});
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
    // Without the snap the axis would slide on from 0.75 and read 0.70 here.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), -step, 1e-5f);

    // both directions held cancel out
    Frame({KeyEvent(Key::D, true)});
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    // Gravity needs only one frame to bring -0.05 back. The longer wait shows that the axis rests
    // at exactly 0 and does not swing around it.
    Step(30);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, PadSticksUseTheDeadZoneAndVerticalPointsUp) {
    Frame({PadConnectionEvent(0, true), PadAxisEvent(PadAxis::LeftX, 0.1f)});
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f) << "inside the dead zone";
    // A linear rescale with a dead zone of 0.19 gives (0.595 - 0.19) / (1 - 0.19) = 0.5. Rescaling
    // lets the axis start from 0 at the edge of the dead zone instead of jumping.
    Frame({PadAxisEvent(PadAxis::LeftX, 0.595f)});
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f) << "rescaled past the dead zone";
    EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), 0.5f, 1e-4f) << "a stick is not smoothed";
    Frame({PadAxisEvent(PadAxis::LeftY, -0.595f)});
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.5f, 1e-4f) << "pads point y down; Vertical points up";
    // the line of largest value wins: a key pressed the other way beats the half-pushed stick
    Frame({KeyEvent(Key::DownArrow, true)});
    // The values are not added together: 0.5 from the stick and -1 from the key would make -0.5.
    EXPECT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);
}

TEST_F(InputTest, PadsArePluggedInAndOutWhileRunning) {
    EXPECT_EQ(Input::PadCount(), 0);
    Frame({PadConnectionEvent(0, true), PadConnectionEvent(1, true)});
    EXPECT_EQ(Input::PadCount(), 2);
    // The last argument of both events is the pad number. Reading by pad, as in GetPadButton(1,
    // 0), takes the pad first and then the button.
    Frame({PadButtonEvent(0, true, 1), PadAxisEvent(PadAxis::LeftX, 1.0f, 1)});
    EXPECT_TRUE(Input::GetPadButton(1, 0));
    EXPECT_FALSE(Input::GetPadButton(0, 0));
    // The named button answers to any connected pad here, although pad 0 is idle.
    EXPECT_TRUE(Input::GetButton("Jump"));
    // Pulling out a pad releases what it held. Jump gets its normal up edge, so game code waiting
    // for a release is not left hanging, and the stick's share of Horizontal falls to 0 in the
    // same frame.
    Frame({PadConnectionEvent(1, false)});
    EXPECT_EQ(Input::PadCount(), 1);
    EXPECT_FALSE(Input::PadConnected(1));
    ExpectEdges("Jump", {false, false, true}, "its pad pulled out");
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(InputTest, PointerMovesDriveTheMouseAxesForOneFrame) {
    // The first move only sets the starting point. The axes read after the second one are its
    // difference times 0.1: 10 gives 1.0 and -5 gives -0.5.
    Frame({PointerMoveEvent(100, 100)});
    Frame({PointerMoveEvent(110, 95)});
    EXPECT_EQ(Input::PointerPosition(), Vec3(110, 95, 0));
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 1.0f, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -0.5f, 1e-5f);
    // Without a move the axis is back at 0, since it reports a change. The position stays where it
    // was.
    Frame();
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    EXPECT_EQ(Input::PointerPosition(), Vec3(110, 95, 0));
}

TEST_F(InputTest, TouchesBeginMoveStayAndEnd) {
    Frame({TouchEvent(0, TouchPhase::Began, 10, 20), TouchEvent(1, TouchPhase::Began, 50, 60)});
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // Only finger 0 sends an event. Finger 1 turns from Began to Stationary by itself, because a
    // phase describes one frame.
    Frame({TouchEvent(0, TouchPhase::Moved, 15, 20)});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(5, 0));
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
    // Works at once, without a frame, and only limits what is reported: finger 1 is still tracked
    // and is there again at the end of the test.
    Input::SetMultiTouch(false);
    EXPECT_EQ(Input::TouchCount(), 1);
    Input::SetMultiTouch(true);
    // A touch that has ended stays in the list for the frame of its end, so that the game can see
    // it. In the next frame it is gone and finger 1 moves to index 0, which shows that an index is
    // not a finger number.
    Frame({TouchEvent(0, TouchPhase::Ended, 15, 20)});
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

// SDL gives finger positions as fractions of the window from 0 to 1, so each of these touches is
// in the middle. Only the type and the finger differ between calls.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    return e;
}

// Fingers that never lift must not pile up: past the cap new ones are ignored with one warning,
// until a finger lifts and frees its number.
TEST_F(InputTest, TouchesBeyondTheCapAreIgnoredUntilOneEnds) {
    // The text spells out the cap, so it has to change together with kMaxTouches.
    const std::string warning = "Input: 10 touches are down already; new touches are ignored until one ends";
    // Sends five fingers more than fit. SDL's finger ids start at 100 here, to show that they are
    // mapped to the engine's own numbers from 0 up.
    for (SDL_FingerID finger = 100; finger < 100 + kMaxTouches + 5; ++finger) {
        module->HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, finger));
    }
    module->HandleSdlEvent(FingerEvent(SDL_FINGERMOTION, 100 + kMaxTouches)); // an ignored finger
    Step();
    EXPECT_EQ(Input::TouchCount(), kMaxTouches);
    EXPECT_EQ(log.Count(warning), 1u);

    // Finger 103 was the fourth to go down, so it held number 3.
    module->HandleSdlEvent(FingerEvent(SDL_FINGERUP, 103));
    // The lifted touch is still reported in this frame. The new finger is sent only afterwards and
    // takes over its number.
    Step();
    module->HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, 500));
    Step();
    ASSERT_EQ(Input::TouchCount(), kMaxTouches);
    // The list is in order of arrival and not sorted by number: the newest touch is at the last
    // index although its number is 3.
    EXPECT_EQ(Input::GetTouch(kMaxTouches - 1).fingerId, 3) << "the new finger takes the free number";
    EXPECT_EQ(Input::GetTouch(kMaxTouches - 1).phase, TouchPhase::Began);
    module->HandleSdlEvent(FingerEvent(SDL_FINGERDOWN, 501));
    Step();
    EXPECT_EQ(Input::TouchCount(), kMaxTouches);
    EXPECT_EQ(log.Count(warning), 2u) << "told again once the cap is reached anew";
}

// Numbers beyond the devices the engine keeps are dropped, never stored or wrapped.
TEST_F(InputTest, DeviceNumbersOutOfRangeAreDropped) {
    // One number far too large and one negative, so that both ends of the range are tested. The
    // touches below do the same with the first number past the end and with -1.
    InputEvent farPad = PadButtonEvent(0, true, 1 << 30);
    InputEvent negativePad = PadButtonEvent(0, true, -1);
    Frame({farPad, negativePad, TouchEvent(kMaxTouches, TouchPhase::Began, 1, 2),
           TouchEvent(-1, TouchPhase::Began, 1, 2)});
    EXPECT_EQ(Input::PadCount(), 0);
    EXPECT_FALSE(Input::GetPadButton(0));
    EXPECT_EQ(Input::TouchCount(), 0);
    // The last valid numbers still work, which pins the limits exactly. The button also reads as
    // held although no connection event came for that pad.
    Frame({PadButtonEvent(0, true, kPadSlotCount - 1), TouchEvent(kMaxTouches - 1, TouchPhase::Began, 1, 2)});
    EXPECT_TRUE(Input::GetPadButton(kPadSlotCount - 1, 0));
    EXPECT_EQ(Input::TouchCount(), 1);
}

TEST_F(InputTest, SdlEventsBecomeInputEvents) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    module->HandleSdlEvent(e);
    e.key.repeat = 1; // held keys repeat; only the first press counts
    module->HandleSdlEvent(e);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    // SDL numbers the right button 3 while the engine calls it 1, so this checks the translation
    // and not just the passing on of a number.
    click.button.button = SDL_BUTTON_RIGHT;
    module->HandleSdlEvent(click);
    Step();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    // A fresh, zeroed event is used because the earlier one still has its repeat flag set.
    SDL_Event up{};
    up.type = SDL_KEYUP;
    up.key.keysym.scancode = SDL_SCANCODE_SPACE;
    module->HandleSdlEvent(up);
    Step();
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
}

// The name is asked for twice, once as a button and once as an axis, yet it is reported once.
// Otherwise a misspelt name read in each frame would flood the log.
TEST_F(InputTest, AnUnknownNameReadsIdleAndIsReportedOnce) {
    EXPECT_FALSE(Input::GetButton("Jumpp"));
    EXPECT_EQ(Input::GetAxis("Jumpp"), 0.0f);
    EXPECT_EQ(log.Count("Input: no button or axis named \"Jumpp\" in the input map"), 1u);
}

// Entries 0 to 7 each hold one mistake and the last three are valid. Parsing does not stop at the
// first problem: it gathers them all, leaves out the faulty entries and keeps the good ones.
TEST(InputMapTest, ProblemsNameTheEntryAndTheField) {
    const Json doc = Json::parse(R"({"inputs": [
        {"name": "Jump", "positive": ["Spase"]},
        {"name": "Run", "positive": ["A"], "speed": 2},
        {"name": "Both", "padAxis": "LeftX", "mouseAxis": "X"},
        {"name": "Stick", "padAxis": "LeftZ"},
        {"name": "Dead", "padAxis": "LeftX", "deadZone": 1},
        {"positive": ["A"]},
        {"name": "Slow", "gravity": "fast"},
        {"name": "Aim", "padAxis": "RightX", "positive": ["A"]},
        {"name": "Fine", "negative": ["Pad19", "Mouse6", "F12"]},
        {"name": "Look", "padAxis": "RightX", "deadZone": 0.3},
        {"name": "Wheel", "mouseAxis": "Wheel"}
    ], "axes": []})");
    std::vector<std::string> problems;
    const InputMap map = InputMap::Parse(doc, "input.json", problems);
    // The order matters in this comparison: unknown fields of the top level come first, then the
    // entries in file order. Entry 5 has no name, so it is identified by its index alone.
    const std::vector<std::string> expected = {
        "input.json: field \"axes\": unknown field",
        "input.json: inputs[0] (\"Jump\"), field \"positive[0]\": unknown control \"Spase\"",
        "input.json: inputs[1] (\"Run\"), field \"speed\": unknown field",
        "input.json: inputs[2] (\"Both\"), field \"mouseAxis\": unknown field for a \"padAxis\" entry",
        "input.json: inputs[3] (\"Stick\"), field \"padAxis\": unknown value \"LeftZ\" (expected one of "
        "LeftX, "
        "LeftY, RightX, RightY, LeftTrigger, RightTrigger)",
        "input.json: inputs[4] (\"Dead\"), field \"deadZone\": must be below 1",
        "input.json: inputs[5], field \"name\": required field missing",
        "input.json: inputs[6] (\"Slow\"), field \"gravity\": expected a number, got a string",
        "input.json: inputs[7] (\"Aim\"), field \"positive\": unknown field for a \"padAxis\" entry",
    };
    EXPECT_EQ(problems, expected);
    ASSERT_EQ(map.Entries().size(), 3u);
    EXPECT_EQ(map.Entries()[0].negative.size(), 3u);
    // An axis line starts from its device's defaults; the file's own values win.
    const InputEntry& look = map.Entries()[1];
    EXPECT_EQ(look.source, InputEntry::Source::PadAxis);
    EXPECT_EQ(look.padAxis, PadAxis::RightX);
    EXPECT_FLOAT_EQ(look.sensitivity, 1.0f);
    EXPECT_FLOAT_EQ(look.deadZone, 0.3f);
    const InputEntry& wheel = map.Entries()[2];
    EXPECT_EQ(wheel.mouseAxis, MouseAxis::Wheel);
    // The file gives the wheel only a name and an axis, so sensitivity and dead zone are the
    // defaults of a mouse axis. They differ from the pad's, whose sensitivity is 1.
    EXPECT_FLOAT_EQ(wheel.sensitivity, 0.1f);
    EXPECT_FLOAT_EQ(wheel.deadZone, 0.0f);
}

TEST(InputMapTest, ControlAndKeyNamesRoundTrip) {
    // Demands one listed name for each key, so an accepted alias such as Enter cannot stand in
    // AllKeys beside Return.
    for (const KeyName& k : AllKeys()) {
        EXPECT_EQ(KeyFromName(k.name), k.key) << k.name;
        EXPECT_EQ(NameOf(k.key), k.name);
    }
    EXPECT_EQ(KeyFromName("Enter"), Key::Return);
    // Names are matched without regard to upper and lower case.
    EXPECT_EQ(KeyFromName("leftarrow"), Key::LeftArrow);
    for (const char* name : {"Space", "Mouse0", "Mouse6", "PadA", "PadDpadLeft", "Pad19", "F10"}) {
        auto control = ControlFromName(name);
        ASSERT_TRUE(control) << name;
        // Compares controls and not spellings, so a control with more than one name may come back
        // under another.
        EXPECT_EQ(ControlFromName(NameOf(*control)), control) << name;
    }
    EXPECT_FALSE(ControlFromName("Mouse7"));
    EXPECT_FALSE(ControlFromName("Pad20"));
}

} // namespace
} // namespace varo::test
