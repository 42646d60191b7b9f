#pragma once

#include "boards/VaroBoard.h"
#include "boards/VaroPainter2.h"
#include "flow/VaroManageLevels.h"
#include "hero/VaroHero.h"
#include "platform/SceneManager.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"

#include <functional>
#include <memory>
#include <string>

namespace varo::test {

// A shipped level entered through the root scene and the level manager, as the game does, then
// played with keyboard input: the shared set-up of the levels' play-through tests.
class LevelPlayTest : public EngineTest {
protected:
    EngineConfig MakeConfig() override {
        EngineConfig config = EngineTest::MakeConfig();
        config.fixedFrameTime = 0.02f;
        return config;
    }

    void EnterLevel(const std::string& level) {
        m_input = &GetEngine().AddModule(std::make_unique<InputModule>());
        SceneManager& scenes = GetEngine().Scenes();
        ASSERT_NE(scenes.LoadSceneNow("root", LoadMode::Single), nullptr);
        VaroManageLevels* levels = VaroManageLevels::Single();
        ASSERT_NE(levels, nullptr);
        levels->LoadLevel(level, 0, 0, TransitionCamera::ETransition::None);
        for (int i = 0; i < 600 && (levels->TransitionRunning() || VaroHero::Single() == nullptr); ++i) {
            Step();
        }
        ASSERT_FALSE(levels->TransitionRunning());
        ASSERT_NE(scenes.GetSceneByName(level), nullptr);
        Step(2);
        painter = VaroPainter2::Single();
        hero = VaroHero::Single();
        ASSERT_NE(painter, nullptr);
        ASSERT_NE(hero, nullptr);
    }

    void Key(varo::Key key, bool down) { m_input->Queue(KeyEvent(key, down)); }

    // Steps until `condition` holds; a timeout fails the test, naming what was awaited and where
    // the hero stands.
    bool StepUntil(const std::function<bool()>& condition, int frames, const char* what) {
        for (int i = 0; i < frames && !condition(); ++i) {
            Step();
        }
        if (condition()) {
            return true;
        }
        ADD_FAILURE() << "timed out waiting for " << what << "; hero at " << X() << ", " << Y();
        return false;
    }

    float X() const { return hero->GetTransform().Position().x; }
    float Y() const { return hero->GetTransform().Position().y; }

    // The name of the board in play ("" between boards).
    std::string Current() const {
        const VaroBoard* board = VaroBoard::GetCurrent();
        return board != nullptr ? board->Object().Name() : std::string();
    }

    // Holds the right arrow until `condition` holds (or the frames run out), then lets go.
    bool RunRightUntil(const std::function<bool()>& condition, int frames, const char* what) {
        Key(Key::RightArrow, true);
        const bool ok = StepUntil(condition, frames, what);
        Key(Key::RightArrow, false);
        Step();
        return ok;
    }

    VaroPainter2* painter = nullptr;
    VaroHero* hero = nullptr;
    InputModule* m_input = nullptr;
};

} // namespace varo::test
