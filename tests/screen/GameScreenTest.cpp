#include "boards/VaroBoard.h"
#include "camera/VaroManageCamera.h"
#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "platform/app/Advertisements.h"
#include "platform/render/Camera.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "screen/ScreenFixture.h"
#include "screen/StandaloneInputModuleCustom.h"

#include <cmath>
#include <functional>
#include <vector>

namespace varo::test {
namespace {

// The pad's walk over bars of 0 to 3 controls (index 0 is the reset entry, never visited).
TEST(GameScreenBarTest, NextIndexIsBoundedOverShortBars) {
    struct Row {
        std::vector<bool> active;
        int current;
        bool asc;
        int expected;
    };
    const Row rows[] = {
        {{}, -1, true, -1},
        {{}, 0, false, 0},
        {{true}, 0, true, 0},
        {{true}, -1, false, -1},
        {{true, true}, -1, true, 1},
        {{true, true}, 1, true, 1},
        {{true, true}, 0, false, 1},
        {{true, false}, -1, true, -1}, // no active power: the choice stays (no endless walk)
        {{true, false}, 0, false, 0},
        {{true, true, true}, 1, true, 2},
        {{true, true, true}, 2, true, 1}, // wraps from the last power to the first
        {{true, true, true}, 1, false, 2},
        {{true, true, false}, 1, true, 1}, // skips the inactive one, back to itself
        {{true, false, true}, 2, false, 2},
        {{true, false, false}, 0, true, 0},
        {{false, false, false}, -1, false, -1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(UILayer_Game::NextActiveIndex(row.active, row.current, row.asc), row.expected)
            << "length " << row.active.size() << " from " << row.current << (row.asc ? " up" : " down");
    }
}

using GameScreenTest = LevelScreenTest;

// The board's first power is chosen when the screen opens.
TEST_F(GameScreenTest, OpensOnThePaintModeWithTheFirstPowerChosen) {
    EXPECT_TRUE(screen->puzzleMode);
    EXPECT_EQ(player->activePlayer, UIPlayer::TypeLayer::Game);
    ASSERT_GE(screen->currPosition, 1);
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Dash");
    EXPECT_EQ(painter->BtnPlay.Get(), screen->playControl.Get());
    EXPECT_TRUE(screen->playControl->ActiveSelf());
    EXPECT_FALSE(screen->restartControl->ActiveSelf());
    EXPECT_EQ(Errors(), 0u);
}

// Pause routing, one row after the other: what the row does, then the focused page, whether
// the level is paused (and the painter locked), the pages stacked and the ad requests so far.
TEST_F(GameScreenTest, PauseRoutingFollowsTheFocusedPage) {
    using T = UIPlayer::TypeLayer;
    auto press = [&](InputEvent down, InputEvent up) {
        Frame({down});
        Frame({up});
    };
    auto key = [&](Key k) { press(KeyEvent(k, true), KeyEvent(k, false)); };
    auto pad = [&](const char* b) { press(PadButtonEvent(b, true), PadButtonEvent(b, false)); };
    struct Row {
        const char* what;
        std::function<void()> act;
        T focused;
        bool paused;
        int stacked;
        int ads;
    };
    const int ads = Advertisements::RequestCount();
    const Row rows[] = {
        {"Escape on the game screen (paint mode) pauses", [&] { key(Key::Escape); }, T::Pause, true, 2, 1},
        {"options over the pause page", [&] { player->ShowOptions(); }, T::Options, true, 3, 1},
        {"Escape: back to the pause page, still paused", [&] { key(Key::Escape); }, T::Pause, true, 2, 1},
        {"exit page", [&] { player->ShowExit(); }, T::Exit, true, 3, 1},
        {"Back button: the pause page", [&] { player->Back(); }, T::Pause, true, 2, 1},
        {"P: the game again", [&] { key(Key::P); }, T::Game, false, 1, 1},
        {"pad B on the game screen does nothing", [&] { pad("B"); }, T::Game, false, 1, 1},
        {"pad Start pauses", [&] { pad("Start"); }, T::Pause, true, 2, 2},
        {"pad B on the pause page goes back", [&] { pad("B"); }, T::Game, false, 1, 2},
        {"the pause control (Back) pauses", [&] { player->Back(); }, T::Pause, true, 2, 3},
        {"Restart board: the game, resumed", [&] { player->RestartGame(); }, T::Game, false, 1, 3},
    };
    for (const Row& row : rows) {
        row.act();
        EXPECT_EQ(player->activePlayer, row.focused) << row.what;
        EXPECT_EQ(player->paused, row.paused) << row.what;
        if (VaroPainter2* p = VaroPainter2::Single()) {
            EXPECT_EQ(p->LockInputs, row.paused) << row.what;
        }
        EXPECT_EQ(player->LayerStacked(), row.stacked) << row.what;
        EXPECT_EQ(Advertisements::RequestCount() - ads, row.ads) << row.what;
    }
}

// While the hero is dying neither Pause nor Cancel does anything; nor while a tutorial shows.
TEST_F(GameScreenTest, NoPauseWhileDyingOrDuringATutorial) {
    player->UITuto_Active();
    EXPECT_FALSE(screen->Object().ActiveSelf());
    Frame({KeyEvent(Key::Escape, true)});
    EXPECT_FALSE(player->paused);
    Frame({KeyEvent(Key::Escape, false)});
    player->UITuto_Deactive();
    EXPECT_TRUE(screen->Object().ActiveSelf());
    const std::size_t pauses = log.Count("Pause Level");
    VaroHero::Single()->Die(true);
    Frame({KeyEvent(Key::P, true)}); // (the retry may reload the level at the end of this frame)
    EXPECT_EQ(log.Count("Pause Level"), pauses);
}

// A click on the bar chooses a power; it stays chosen across the pause page.
TEST_F(GameScreenTest, ClickedPowerStaysChosenAcrossThePause) {
    const SceneObject* bar = &painter->PowerUIRoot->Object();
    const SceneObject* second = nullptr;
    int shown = 0;
    for (std::size_t i = 0; i < bar->ChildCount() && second == nullptr; ++i) {
        if (bar->Child(i)->ActiveSelf() && ++shown == 2) {
            second = bar->Child(i);
        }
    }
    ASSERT_NE(second, nullptr);
    const ViewRect r = RectTransform::FrameOf(*second).ScreenRect();
    Frame({PointerMoveEvent(r.x + r.width / 2, r.y + r.height / 2)});
    Frame({MouseButtonEvent(0, true)});
    Frame({MouseButtonEvent(0, false)});
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Bareer");
    EXPECT_TRUE(VaroPowerZone::Painted().empty()); // the click painted nothing
    Frame({KeyEvent(Key::Escape, true)});
    Frame({KeyEvent(Key::Escape, false)});
    ASSERT_TRUE(player->paused);
    Frame({KeyEvent(Key::Escape, true)});
    Frame({KeyEvent(Key::Escape, false)});
    ASSERT_FALSE(player->paused);
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Bareer");
}

TEST(GameScreenRetryTest, RestartReleaseTiming) {
    using R = UILayer_Game::Retry;
    struct Row {
        bool pressSeen;
        float pressedAt, now;
        R expected;
    };
    const Row rows[] = {
        {true, 10.0f, 10.2f, R::Quick}, // a tap: retry at once, zones kept
        {true, 10.0f, 10.49f, R::Quick},
        {true, 10.0f, 10.5f, R::WithoutPower}, // held: retry with the zones cleared
        {true, 10.0f, 13.0f, R::WithoutPower},
        {false, 10.0f, 10.2f, R::None}, // a release whose press was not seen
        {false, 0.0f, 30.0f, R::None},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(UILayer_Game::RetryOnRelease(row.pressSeen, row.pressedAt, row.now), row.expected)
            << row.pressSeen << " " << row.now - row.pressedAt;
    }
}

// Restart pressed while painting and released after Play: no retry, the zones stay.
TEST_F(GameScreenTest, RestartReleaseWithoutItsPressIsIgnored) {
    painter->OnSelectDown({-8, -2, 0});
    painter->OnSelectStay({-8, -2, 0});
    painter->OnSelectUp({-8, -2, 0});
    ASSERT_EQ(VaroPowerZone::GetPowerQt(VaroPower::Dash), 1);
    Frame({KeyEvent(Key::R, true)});
    Frames(40);
    Frame({KeyEvent(Key::Space, true)});
    Frame({KeyEvent(Key::Space, false)});
    ASSERT_FALSE(screen->puzzleMode);
    Frame({KeyEvent(Key::R, false)});
    EXPECT_FALSE(VaroHero::Single()->Dying());
    EXPECT_EQ(VaroPowerZone::GetPowerQt(VaroPower::Dash), 1);
    // Pressed and released in play mode: the board is retried.
    Frame({KeyEvent(Key::R, true)});
    const std::size_t boards = log.Count("Switching to board Board01");
    Frame({KeyEvent(Key::R, false)});
    Frames(5);
    EXPECT_EQ(log.Count("Switching to board Board01"), boards + 1);
}

TEST_F(GameScreenTest, PadCursorMovesEquallyOnScreenAndStaysInTheView) {
    Camera* camera = VaroManageCamera::Single().GetMainCamera();
    ASSERT_NE(camera, nullptr);
    Frame({PadAxisEvent(PadAxis::LeftX, 1.0f)});
    ASSERT_EQ(screen->device, InputDevice::Pad);
    EXPECT_TRUE(screen->cursor->ActiveSelf());
    const Vec3 start = screen->lastOffset;
    Frames(10);
    // Landscape: sensitivity / 100 of the width per frame across, times width / height upward.
    EXPECT_NEAR(screen->lastOffset.x - start.x, 10 * 0.005f, 1e-4f);
    Frame({PadAxisEvent(PadAxis::LeftX, 0.0f), PadAxisEvent(PadAxis::LeftY, -1.0f)}); // pads report y down
    const Vec3 mid = screen->lastOffset;
    Frames(10);
    EXPECT_NEAR(screen->lastOffset.y - mid.y, 10 * 0.005f * 1280.0f / 720.0f, 1e-4f);
    Frames(200);
    EXPECT_EQ(screen->lastOffset.y, 1.0f);

    // A: paint where the cursor stands.
    Frame({PadAxisEvent(PadAxis::LeftY, 0.0f), PadAxisEvent(PadAxis::LeftX, -1.0f)});
    Frames(60);
    Frame({PadAxisEvent(PadAxis::LeftX, 0.0f), PadAxisEvent(PadAxis::LeftY, 1.0f)});
    Frames(40);
    Frame({PadAxisEvent(PadAxis::LeftY, 0.0f)});
    const Vec3 aim = camera->ViewportToWorld(screen->lastOffset);
    Frame({PadButtonEvent("A", true)});
    Frames(2);
    Frame({PadButtonEvent("A", false)});
    const auto zones = VaroPowerZone::Painted();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_NEAR(zones[0]->GetTransform().Position().x, aim.x, 1e-3f);
    EXPECT_NEAR(zones[0]->GetTransform().Position().y, aim.y, 1e-3f);
    // B: erase under the cursor; the chosen power stays chosen.
    Frame({PadButtonEvent("B", true)});
    Frame({PadButtonEvent("B", false)});
    Step();
    EXPECT_TRUE(VaroPowerZone::Painted().empty());
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Dash");
}

TEST_F(GameScreenTest, TouchLiftsTheZoneAboveTheFingerAtMidHeight) {
    Camera* camera = VaroManageCamera::Single().GetMainCamera();
    // A tap on the power bar chooses the power and paints nothing there.
    const SceneObject* bar = &painter->PowerUIRoot->Object();
    const ViewRect first = RectTransform::FrameOf(*bar->Child(0)).ScreenRect();
    const Vec2 tap{first.x + first.width / 2, first.y + first.height / 2};
    Frame({TouchEvent(0, TouchPhase::Began, tap.x, tap.y)});
    Frame({TouchEvent(0, TouchPhase::Ended, tap.x, tap.y)});
    Step();
    EXPECT_TRUE(VaroPowerZone::Painted().empty());
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Dash");

    const Vec3 at{500, 360, 0}; // mid-height
    Frame({TouchEvent(0, TouchPhase::Began, at.x, at.y)});
    ASSERT_EQ(screen->device, InputDevice::Touch);
    Frame({TouchEvent(0, TouchPhase::Moved, at.x, at.y)});
    Frame({TouchEvent(0, TouchPhase::Ended, at.x, at.y)});
    Vec3 screenAt = at;
    screenAt.z = -camera->GetTransform().Position().z;
    const Vec3 finger = camera->ScreenToWorld(screenAt);
    const auto zones = VaroPowerZone::Painted();
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_NEAR(zones[0]->GetTransform().Position().x, finger.x, 1e-3f);
    EXPECT_NEAR(zones[0]->GetTransform().Position().y,
                finger.y + screen->offsetMax * screen->offsetCurve.Evaluate(1.0f), 1e-3f);
    // The lift of the finger is not taken as the mouse.
    Frame({PointerMoveEvent(at.x + 3, at.y, true)});
    Frame();
    EXPECT_EQ(screen->device, InputDevice::Touch);
}

TEST_F(GameScreenTest, NewBoardNotificationIsHeardOnceAndLeftWithTheScreen) {
    auto listeners = [] { return static_cast<int>(VaroPainter2::NewBoardActivated.SubscriberCount()); };
    const int before = listeners();
    for (int i = 0; i < 3; ++i) { // the pause page covers the screen and closes again
        player->ShowPauseMenu();
        Step();
        player->Back();
        Step();
    }
    EXPECT_EQ(listeners(), before);
    screen->currPosition = -1;
    VaroPainter2::ActivateNewBoard();
    EXPECT_GE(screen->currPosition, 1); // the bar was gathered again

    SceneObject::Destroy(&player->Object());
    Step();
    EXPECT_EQ(listeners(), before - 1);
    VaroPainter2::ActivateNewBoard(); // nothing calls into the destroyed screen
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
