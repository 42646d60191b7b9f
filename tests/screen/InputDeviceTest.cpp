/*
 * Feeds scripted key, mouse, pad and touch events through whole frames and checks which input
 * device is detected, then how the screen components react to a device or a finger. Detection is
 * read after the frame has consumed its events, so state builds up from frame to frame inside a
 * test. The component tests set their fields by hand, then call the component directly or step
 * frames until it acts. Glyphs, sounds, hold buttons and the cursor are covered apart from
 * detection, and share the fixture's scene, log and input queue.
 */
#include "platform/render/Sprite.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiGraphic.h"
#include "screen/ButtonRepeatable.h"
#include "screen/CursorTexture.h"
#include "screen/ScreenFixture.h"
#include "screen/SelectableSound.h"
#include "screen/StandaloneInputModuleCustom.h"
#include "screen/UIDeviceButtons.h"

#include <string>
#include <vector>

namespace varo::test {
namespace {

class InputDeviceTest : public ScreenTest {
protected:
    // Detection looks its axes up by name, so the names are defined again for every test. The base
    // SetUp runs first, and a test may replace the names afterwards, as the missing-axis test
    // does.
    void SetUp() override {
        ScreenTest::SetUp();
        InputManager::DefineAxisInputs("Mouse X", "Mouse Y", "Horizontal", "Vertical");
    }
    // One frame of input, then the detection as every focused layer runs it.
    InputDevice FrameDevice(std::initializer_list<InputEvent> list = {}) {
        // An empty list still runs a frame, which consumes whatever was put in the queue
        // beforehand. The table test relies on this.
        Frame(list);
        return InputManager::GetDevice();
    }
};

// Each row is a run of frames from a fresh start (Touch): the device after each frame.
TEST_F(InputDeviceTest, DetectionFollowsThePriorityOfDevices) {
    struct Step {
        std::vector<InputEvent> events;
        InputDevice expected;
    };
    struct Row {
        const char* what;
        std::vector<Step> steps;
    };
    using D = InputDevice;
    // An empty event list is a frame without input, which must keep the last device. In the touch
    // row, the pointer events flagged true at the end come from the finger: they must not switch
    // to Mouse, even on the frame after the lift, while the unflagged move does.
    const std::vector<Row> rows = {
        {"nothing used: the device stays", {{{}, D::Touch}, {{}, D::Touch}, {{}, D::Touch}}},
        {"a key", {{{KeyEvent(Key::A, true)}, D::Keyboard}, {{KeyEvent(Key::A, false)}, D::Keyboard}}},
        {"the mouse moves", {{{PointerMoveEvent(10, 10)}, D::Mouse}, {{}, D::Mouse}}},
        {"a finger, lifted: the pointer jumps to it but that is not the mouse",
         {{{PointerMoveEvent(10, 10)}, D::Mouse},
          {{TouchEvent(0, TouchPhase::Began, 300, 300), PointerMoveEvent(300, 300, true),
            MouseButtonEvent(0, true, true)},
           D::Touch},
          {{TouchEvent(0, TouchPhase::Ended, 300, 300), MouseButtonEvent(0, false, true)}, D::Touch},
          {{PointerMoveEvent(305, 300, true)}, D::Touch},
          {{}, D::Touch},
          {{PointerMoveEvent(20, 20)}, D::Mouse}}}, // the mouse itself moves
        {"a pad stick while a key is held is the keyboard",
         {{{KeyEvent(Key::RightArrow, true), PadAxisEvent(PadAxis::LeftX, 1.0f)}, D::Keyboard}}},
        {"a pad button with a key held is the pad",
         {{{KeyEvent(Key::RightArrow, true), PadButtonEvent("A", true)}, D::Pad}}},
        {"the stick alone is the pad", {{{PadAxisEvent(PadAxis::LeftY, -1.0f)}, D::Pad}, {{}, D::Pad}}},
        {"a finger wins over a held mouse button",
         {{{MouseButtonEvent(0, true), TouchEvent(0, TouchPhase::Began, 5, 5)}, D::Touch}}},
    };
    for (const Row& row : rows) {
        // Google Test has already called SetUp once and will call TearDown at the end, so tearing
        // down first keeps the calls paired. Without the restart, a row would begin with the
        // device left by the row before it.
        TearDown();
        SetUp();
        int n = 0;
        for (const Step& step : row.steps) {
            for (const InputEvent& e : step.events) {
                // The events go in one at a time because FrameDevice takes an initializer_list,
                // which cannot be built from a vector at run time.
                input->Queue(e);
            }
            EXPECT_EQ(FrameDevice(), step.expected) << row.what << ", frame " << n;
            ++n;
        }
    }
}

TEST_F(InputDeviceTest, MissingAxisNamesKeepTheDeviceAndLogOnce) {
    // One unknown name among the four is enough to stop detection: the key press below would
    // otherwise give Keyboard. Two frames run so that a message logged per frame would count 2.
    InputManager::DefineAxisInputs("Mouse X", "Mouse Y", "NoSuchStick", "Vertical");
    EXPECT_EQ(FrameDevice({KeyEvent(Key::A, true)}), InputDevice::Touch);
    EXPECT_EQ(FrameDevice(), InputDevice::Touch);
    EXPECT_EQ(log.Count("Axis not well Defined ! Input does not work Correctly."), 1u);
}

TEST_F(InputDeviceTest, GlyphsFollowTheDevice) {
    SceneObject& glyph = Make("Glyph");
    auto& image = glyph.AddComponent<UiImage>();
    SceneObject& label = Make("Label");
    auto& buttons = glyph.AddComponent<UIDeviceButtons>();
    buttons.keyboardButton = SpriteHandle("GlyphKey");
    buttons.touchButton = SpriteHandle("GlyphTouch");
    buttons.disableOnEmpty.Reset(&label);

    buttons.ChangeDevice(InputDevice::Pad); // no pad picture: hidden with its companion
    EXPECT_FALSE(image.Enabled());
    EXPECT_FALSE(label.ActiveSelf());
    buttons.ChangeDevice(InputDevice::Keyboard);
    EXPECT_TRUE(image.Enabled());
    EXPECT_TRUE(label.ActiveSelf());
    EXPECT_EQ(image.sprite.Name(), "GlyphKey");
    // No mouse picture is set here, and the key picture stays on show.
    buttons.ChangeDevice(InputDevice::Mouse);
    EXPECT_EQ(image.sprite.Name(), "GlyphKey");

    SceneObject& touchOnly = Make("TouchOnly");
    auto& objects = touchOnly.AddComponent<UIDeviceObjects>();
    objects.activeOnTouch = true;
    // Touch comes first and last, so the object must also come back after being hidden:
    // ChangeDevice has to work while its own object is inactive.
    for (auto [device, shown] : {std::pair{InputDevice::Touch, true},
                                 {InputDevice::Keyboard, false},
                                 {InputDevice::Mouse, false},
                                 {InputDevice::Pad, false},
                                 {InputDevice::Touch, true}}) {
        objects.ChangeDevice(device);
        EXPECT_EQ(touchOnly.ActiveSelf(), shown) << static_cast<int>(device);
    }
}

TEST_F(InputDeviceTest, SoundsPlayAtMostOnceEveryFifthOfASecond) {
    auto& sound = Make("Control").AddComponent<SelectableSound>();
    sound.PlaySelected();
    sound.PlaySelected();
    sound.PlaySubmit(); // its own guard
    EXPECT_EQ(sound.SelectedPlays(), 1);
    EXPECT_EQ(sound.SubmitPlays(), 1);
    // Counted from the first play, 11 frames fall just short of 0.2 s and the 2 more below make
    // 13, about 0.22 s. The refused call in between must not restart the wait, or the last play
    // would be refused too.
    Step(11); // 0.18 s
    sound.PlaySelected();
    EXPECT_EQ(sound.SelectedPlays(), 1);
    Step(2);
    sound.PlaySelected();
    EXPECT_EQ(sound.SelectedPlays(), 2);
}

// Sliding a finger from one hold button onto the next releases the first and presses the second.
TEST_F(InputDeviceTest, HoldButtonsFollowASlidingFinger) {
    SceneObject& hub = Make("EventSystem");
    hub.AddComponent<EventSystem>();
    hub.AddComponent<StandaloneInputModuleCustom>();
    SceneObject& canvas = Make("Canvas");
    canvas.AddComponent<Canvas>();
    std::vector<std::string> calls;
    // Builds a 100 by 100 button at the given x, so Left covers x 0 to 100 and Right 200 to 300.
    // The touches at x 50 and 250 land inside one each, and the gap keeps them from overlapping.
    // The listeners hold calls by reference and name as a pointer, which is fine for the string
    // literals passed here.
    auto hold = [&](const char* name, float x) -> ButtonRepeatable& {
        SceneObject& o = SceneObject::Create(name, &canvas);
        auto& rect = o.AddComponent<RectTransform>();
        rect.pivot = {0.0f, 0.0f};
        rect.Place({0.0f, 0.0f}, {100.0f, 100.0f}, {x, 0.0f});
        o.AddComponent<UiImage>();
        auto& button = o.AddComponent<ButtonRepeatable>();
        // Makes a finger entering the button count as a press, which is why Left reports down
        // twice on landing and Right reports it without a new touch.
        button.hoverIsPress = true;
        button.onPointerDown.Listen([&calls, name] { calls.push_back(std::string("down ") + name); });
        button.onPointerUp.Listen([&calls, name] { calls.push_back(std::string("up ") + name); });
        return button;
    };
    hold("Left", 0.0f);
    hold("Right", 200.0f);
    Frame({TouchEvent(0, TouchPhase::Began, 50, 50)});
    Frame({TouchEvent(0, TouchPhase::Moved, 250, 50)});
    Frame({TouchEvent(0, TouchPhase::Ended, 250, 50)});
    // The finger lands (enter and down both press), slides (the first is let go, the second
    // pressed), lifts (the press ends on the first, the finger leaves the second).
    const std::vector<std::string> expected = {"down Left",  "down Left", "up Left",
                                               "down Right", "up Left",   "up Right"};
    EXPECT_EQ(calls, expected);
}

// The cursor picture: the first copy applies its picture on its first frame, with the hot spot
// at the top-left corner; a second copy removes itself; SetCursor changes only to a new picture.
TEST_F(InputDeviceTest, CursorTextureAppliesItsPictureOnceAndKeepsOneInstance) {
    auto& first = Make("Cursor").AddComponent<CursorTexture>();
    // The picture is set before the first Step because it is applied on the component's first
    // frame.
    first.texCursor = SpriteHandle("UiCursor");
    SceneObject& later = Make("LaterCursor");
    later.AddComponent<CursorTexture>();
    Step();
    EXPECT_EQ(CursorTexture::Instance(), &first);
    EXPECT_EQ(later.GetComponent<CursorTexture>(), nullptr) << "a second copy removes itself";
    // Checked first, since the comparison below would also hold if both textures were null.
    ASSERT_NE(Input::CursorImage(), nullptr);
    EXPECT_EQ(Input::CursorImage(), SpriteLibrary::Get("UiCursor")->texture);
    EXPECT_EQ(Input::CursorHotSpot(), Vec2(0.0f, 0.0f));

    // Taken after the first picture is applied, so any further change of cursor shows up as a
    // different number.
    const int revision = Input::CursorRevision();
    CursorTexture::SetCursor(SpriteHandle());
    CursorTexture::SetCursor(SpriteHandle("UiCursor"));
    EXPECT_EQ(Input::CursorRevision(), revision) << "no picture, or the same one: nothing changes";
    CursorTexture::SetCursor(SpriteHandle("UiPadCursor"));
    EXPECT_EQ(Input::CursorImage(), SpriteLibrary::Get("UiPadCursor")->texture);
    EXPECT_EQ(Errors(), 0u);
}

// Asking for the instance creates one when the scene has none, and asking again returns the same
// object. The made copy has no picture of its own.
TEST_F(InputDeviceTest, CursorTextureIsMadeWhenNoneExists) {
    CursorTexture* made = CursorTexture::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(CursorTexture::Instance(), made);
    EXPECT_TRUE(made->texCursor.Empty());
}

} // namespace
} // namespace varo::test
