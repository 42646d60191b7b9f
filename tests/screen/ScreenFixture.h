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
#include "support/InputEvents.h"

#include <initializer_list>
#include <memory>
#include <string>

namespace varo::test {

// A headless engine with device input (the shipped input map); each Frame queues its events
// (support/InputEvents.h) and steps one frame.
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
