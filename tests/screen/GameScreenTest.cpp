#include "boards/VaroBoard.h"
#include "camera/VaroManageCamera.h"
#include "framework/VaroGameState.h"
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

// A game state that starts while a board is current holds the level being painted.
TEST_F(GameScreenTest, GameStateStartsOnThePaintedLevel) {
    auto& state = SceneObject::Create("State").AddComponent<VaroGameState>();
    Step();
    EXPECT_EQ(state.State(), VaroGlobalState::LevelPaint);
    const int level = GetEngine().Scenes().BuildIndexOf("W01_Level01");
    ASSERT_GE(level, 0);
    EXPECT_EQ(state.m_CurrentLevelSceneBuildIndex, level);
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

// The screen positions of the shown bar buttons, in bar order.
std::vector<Vec2> ShownBarButtons(const VaroPainter2& painter) {
    std::vector<Vec2> centres;
    const SceneObject* bar = &painter.PowerUIRoot->Object();
    for (std::size_t i = 0; i < bar->ChildCount(); ++i) {
        if (bar->Child(i)->ActiveSelf()) {
            const ViewRect r = RectTransform::FrameOf(*bar->Child(i)).ScreenRect();
            centres.push_back({r.x + r.width / 2, r.y + r.height / 2});
        }
    }
    return centres;
}

// Clicks on the bar choose; the pause page takes the screen's interaction away and gives it back,
// which gathers the bar again on the board's first power. The level's bar has no reset entry:
// its first power is a power like the others (a click chooses it, the pad reaches it).
TEST_F(GameScreenTest, BarClicksChooseAndThePausePageGathersTheBarAgain) {
    const std::vector<Vec2> buttons = ShownBarButtons(*painter);
    ASSERT_GE(buttons.size(), 2u);
    auto click = [&](Vec2 at) {
        Frame({PointerMoveEvent(at.x, at.y)});
        Frame({MouseButtonEvent(0, true)});
        Frame({MouseButtonEvent(0, false)});
    };
    click(buttons[1]);
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Bareer");
    EXPECT_TRUE(VaroPowerZone::Painted().empty()); // the click painted nothing
    Frame({KeyEvent(Key::Escape, true)});
    Frame({KeyEvent(Key::Escape, false)});
    ASSERT_TRUE(player->paused);
    Frame({KeyEvent(Key::Escape, true)});
    Frame({KeyEvent(Key::Escape, false)});
    ASSERT_FALSE(player->paused);
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Dash") << "gathered again: the first power";

    click(buttons[1]);
    ASSERT_EQ(painter->CurrentPowerModel(), "PowerZone_Bareer");
    click(buttons[0]);
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Dash") << "the first power is no reset entry";
    Frames(3);
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Dash");
    // The pad walks onto it too, wrapping from the last power.
    const int first = screen->currPosition;
    ASSERT_GE(first, 1);
    EXPECT_EQ(screen->GetNextIndex(screen->GetNextIndex(first, false), true), first);
}

// A number key's choice stands over the screen's per-frame choice of the bar power until the
// bar is used again.
TEST_F(GameScreenTest, ANumberKeyChoiceStandsUntilTheBarIsUsed) {
    ASSERT_EQ(painter->CurrentPowerModel(), "PowerZone_Dash");
    Frame({KeyEvent(Key::Digit5, true)});
    Frame({KeyEvent(Key::Digit5, false)});
    Frames(3);
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Bareer");
    painter->OnSelectDown({-8, -2, 0});
    painter->OnSelectStay({-8, -2, 0});
    painter->OnSelectUp({-8, -2, 0});
    Step();
    EXPECT_EQ(VaroPowerZone::GetPowerQt(VaroPower::Bareer), 1) << "painting gives the key's power";
    EXPECT_EQ(VaroPowerZone::GetPowerQt(VaroPower::Dash), 0);

    const std::vector<Vec2> buttons = ShownBarButtons(*painter);
    ASSERT_FALSE(buttons.empty());
    Frame({PointerMoveEvent(buttons[0].x, buttons[0].y)});
    Frame({MouseButtonEvent(0, true)});
    Frame({MouseButtonEvent(0, false)});
    Frames(2);
    EXPECT_EQ(painter->CurrentPowerModel(), "PowerZone_Dash") << "the bar chooses again";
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
