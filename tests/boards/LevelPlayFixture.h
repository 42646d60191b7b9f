#pragma once

#include "boards/VaroBoard.h"
#include "boards/VaroPainter2.h"
#include "flow/VaroManageLevels.h"
#include "hero/VaroHero.h"
#include "hero/VaroPower.h"
#include "hero/VaroPowerZone.h"
#include "mechanisms/VaroSmasher.h"
#include "platform/SceneManager.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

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

    // Chooses the power through its bar button, then presses, holds and releases on `at`.
    void Paint(VaroPower power, Vec3 at) {
        SceneObject* button = painter->PowerButton(power).rootPower.Get();
        ASSERT_NE(button, nullptr) << PowerName(power);
        ASSERT_TRUE(button->ActiveInHierarchy()) << PowerName(power) << " is not on the bar";
        button->GetComponent<VaroPowerButton>()->Press();
        painter->OnSelectDown(at);
        painter->OnSelectStay(at);
        painter->OnSelectUp(at);
    }

    // Waits for the board's paint mode, paints its zones, checks each one stands and the board's
    // counts are used up, then plays the board.
    void PaintAndPlay(const std::string& board, std::initializer_list<std::pair<VaroPower, Vec3>> zones) {
        ASSERT_EQ(Current(), board);
        ASSERT_TRUE(StepUntil([&] { return painter->IsPaintActive(); }, 300, "paint mode"));
        for (const auto& [power, at] : zones) {
            Paint(power, at);
        }
        Step();
        for (const auto& painted : zones) {
            const VaroPower power = painted.first;
            const auto wanted = std::count_if(zones.begin(), zones.end(),
                                              [&](const auto& zone) { return zone.first == power; });
            EXPECT_EQ(VaroPowerZone::GetPowerQt(power), wanted) << board << " " << PowerName(power);
            EXPECT_EQ(painter->CurrentPowers().GetPower(power), 0)
                << board << " " << PowerName(power) << " left";
        }
        painter->OnStartClick();
        ASSERT_FALSE(painter->IsPaintActive()) << board;
        Step();
    }
    void PaintAndPlay(const std::string& board, VaroPower power, Vec3 at) {
        PaintAndPlay(board, {{power, at}});
    }

    // Runs up to the smasher, waits there for a fresh warning (it shakes, it is up), then runs under
    // it and past: he must come out alive.
    void PassUnderSmasher(const VaroSmasher& s) {
        const float before = s.m_initialPos.x - 5.0f;
        ASSERT_TRUE(RunRightUntil([&] { return X() > before; }, 300, "the smasher"));
        ASSERT_TRUE(StepUntil([&] { return s.m_shakingTime > 1.5f && !s.m_IsMovedDown; }, 400, "a warning"));
        ASSERT_TRUE(RunRightUntil([&] { return X() > s.m_initialPos.x + 3.5f; }, 100, "past the smasher"));
        ASSERT_FALSE(hero->Dying());
    }

    VaroPainter2* painter = nullptr;
    VaroHero* hero = nullptr;
    InputModule* m_input = nullptr;
};

} // namespace varo::test
