#pragma once

#include "boards/VaroPainter2.h"
#include "platform/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/InputMap.h"
#include "platform/input/InputModule.h"
#include "screen/InputManager.h"
#include "screen/UILayer_Game.h"
#include "screen/UIPlayer.h"
#include "support/EngineFixture.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace varo::test {

// A headless engine with device input (the shipped input map) and helpers that make input
// events; each Frame queues its events and steps one frame.
class ScreenTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        input = &GetEngine().AddModule(std::make_unique<InputModule>());
    }

    void Frame(std::initializer_list<InputEvent> list = {}) {
        for (const InputEvent& e : list) {
            input->Queue(e);
        }
        Step();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }

    static InputEvent Pointer(float x, float y, bool fromTouch = false) {
        InputEvent e;
        e.type = InputEvent::Type::Pointer;
        e.position = {x, y};
        e.fromTouch = fromTouch;
        return e;
    }
    static InputEvent MouseButton(bool down, bool fromTouch = false) {
        InputEvent e;
        e.type = InputEvent::Type::MouseButton;
        e.down = down;
        e.fromTouch = fromTouch;
        return e;
    }
    static InputEvent KeyEvent(Key key, bool down) {
        InputEvent e;
        e.type = InputEvent::Type::Key;
        e.code = static_cast<int>(key);
        e.down = down;
        return e;
    }
    static InputEvent PadButton(const char* name, bool down) {
        InputEvent e;
        e.type = InputEvent::Type::PadButton;
        e.code = PadButtonFromName(name).value_or(0);
        e.down = down;
        return e;
    }
    static InputEvent PadStick(PadAxis axis, float value) {
        InputEvent e;
        e.type = InputEvent::Type::PadAxis;
        e.code = static_cast<int>(axis);
        e.value = value;
        return e;
    }
    static InputEvent TouchAt(TouchPhase phase, float x, float y) {
        InputEvent e;
        e.type = InputEvent::Type::Touch;
        e.code = 0;
        e.phase = phase;
        e.position = {x, y};
        return e;
    }

    InputModule* input = nullptr;
};

// The shipped first level with its interface, loaded directly (no root scene).
class LevelScreenTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_NE(GetEngine().Scenes().LoadSceneNow("W01_Level01"), nullptr);
        Step(2);
        painter = VaroPainter2::Single();
        screen = GetEngine().Scenes().FindObjectOfType<UILayer_Game>(true);
        player = GetEngine().Scenes().FindObjectOfType<UIPlayer>();
        ASSERT_NE(painter, nullptr);
        ASSERT_NE(screen, nullptr);
        ASSERT_NE(player, nullptr);
    }

    VaroPainter2* painter = nullptr;
    UILayer_Game* screen = nullptr;
    UIPlayer* player = nullptr;
};

} // namespace varo::test
