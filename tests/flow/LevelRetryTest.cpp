#include "boards/VaroBoard.h"
#include "boards/VaroHeroSpawn.h"
#include "boards/VaroPainter2.h"
#include "camera/ShakeCam.h"
#include "camera/VaroCamera.h"
#include "camera/VaroManageCamera.h"
#include "flow/FlowFixture.h"
#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "platform/SceneObject.h"
#include "platform/render/Camera.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

using ETransition = TransitionCamera::ETransition;

// The shipped root scene with the first level entered through the level manager, as
// `varo --scene W01_Level01` does: Board01 is current and in paint mode.
class LevelRetryTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_NE(GetEngine().Scenes().LoadSceneNow("root", LoadMode::Single), nullptr);
        manager = VaroManageLevels::Single();
        ASSERT_NE(manager, nullptr);
        transition = &TransitionCamera::instance()->Object();
        manager->LoadLevel("W01_Level01", 0, 0, ETransition::None);
        ASSERT_TRUE(StepUntil([&] { return !manager->TransitionRunning() && !Shown("Fade"); }));
        level = GetEngine().Scenes().ActiveScene();
        ASSERT_EQ(level->Name(), "W01_Level01");
        painter = VaroPainter2::Single();
        hero = VaroHero::Single();
        board = VaroBoard::GetCurrent();
        ASSERT_NE(painter, nullptr);
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(board, nullptr);
        follow = VaroManageCamera::Single().GetMainCamera()->Object().GetComponent<VaroCamera>();
        ASSERT_NE(follow, nullptr);
    }
    bool StepUntil(const std::function<bool()>& condition, int frames = 400) {
        for (int i = 0; i < frames && !condition(); ++i) {
            Step();
        }
        return condition();
    }
    bool Shown(const char* group) { return transition->FindChild(group)->ActiveSelf(); }
    // One dash zone painted through the painter's select operations, right of the spawn point.
    void PaintDash() {
        const Vec3 at = board->SpawnPoint->GetTransform().Position() + Vec3(6, 0, 0);
        ASSERT_TRUE(board->IsInBoard(at));
        painter->OnUseSpell(VaroPower::Dash);
        painter->OnSelectDown(at);
        painter->OnSelectStay(at);
        painter->OnSelectUp(at);
        ASSERT_EQ(VaroPowerZone::GetPowerQt(VaroPower::Dash), 1);
    }
    int Granted(VaroPower p) const { return board->Powers.GetPower(p); }

    VaroManageLevels* manager = nullptr;
    SceneObject* transition = nullptr;
    Scene* level = nullptr;
    VaroPainter2* painter = nullptr;
    VaroHero* hero = nullptr;
    VaroBoard* board = nullptr;
    VaroCamera* follow = nullptr;
};

struct RetryCase {
    const char* name;
    void (*command)(VaroPainter2&);
    const char* coverGroup; // the transition's pieces that cover the screen while the level resets
    bool zonesKept;
};

class LevelRetryKindTest : public LevelRetryTest, public ::testing::WithParamInterface<RetryCase> {};

// Every retry and the restart reset the level in place behind their transition kind and play
// the same board again from its spawn point; a retry and a restart keep the painted zones, a
// retry without powers clears them, and the counts shown follow.
TEST_P(LevelRetryKindTest, ResetsInPlaceBehindItsKindAndKeepsOrClearsTheZones) {
    const RetryCase& c = GetParam();
    ASSERT_GT(Granted(VaroPower::Dash), 0);
    PaintDash();
    painter->OnStartClick();
    Step(5);
    hero->GetTransform().SetPosition(hero->GetTransform().Position() + Vec3(4, 0, 0));

    const std::size_t resetsBefore = log.Count("Reset Level");
    c.command(*painter);
    ASSERT_TRUE(StepUntil([&] { return log.Count("Reset Level") > resetsBefore; }));
    EXPECT_TRUE(Shown(c.coverGroup)) << "the reset runs while the screen is covered";
    EXPECT_FALSE(Shown(std::string(c.coverGroup) == "Dead" ? "Fade" : "Dead"));
    ASSERT_TRUE(StepUntil([&] { return !manager->TransitionRunning(); }));
    ASSERT_TRUE(StepUntil([&] { return !Shown(c.coverGroup); }));

    EXPECT_EQ(GetEngine().Scenes().ActiveScene(), level) << "reset in place, not reloaded";
    EXPECT_EQ(VaroHero::Single(), hero);
    EXPECT_EQ(VaroBoard::GetCurrent(), board);
    EXPECT_FALSE(hero->Dying());
    EXPECT_NEAR(hero->GetTransform().Position().x, board->SpawnPoint->GetTransform().Position().x, 0.01f);
    EXPECT_TRUE(painter->IsPaintActive());
    EXPECT_EQ(follow->m_BlendCamera.Get(), board->PaintCamera.Get()) << "back to the paint view";
    const int zones = c.zonesKept ? 1 : 0;
    EXPECT_EQ(VaroPowerZone::GetPowerQt(VaroPower::Dash), zones);
    EXPECT_EQ(painter->CurrentPowers().GetPower(VaroPower::Dash), Granted(VaroPower::Dash) - zones);
    EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LevelRetryKindTest,
    ::testing::Values(
        RetryCase{"RetryBoard", [](VaroPainter2& p) { p.OnRetryBoard(); }, "Dead", true},
        RetryCase{"RetryQuick", [](VaroPainter2& p) { p.OnRetryQuick(); }, "Dead", true},
        RetryCase{"RetryWithoutPower", [](VaroPainter2& p) { p.OnRetryBoardWhitoutPower(); }, "Dead", false},
        // A None kind: the root scene's default, the fade.
        RetryCase{"RestartYes", [](VaroPainter2& p) { p.OnPressedRestartYes(); }, "Fade", true}),
    [](const ::testing::TestParamInfo<RetryCase>& param) { return std::string(param.param.name); });

// Paint mode glides to the board's paint view with the zoom reset; play follows the hero
// within the board's limits.
TEST_F(LevelRetryTest, TheCameraFramesTheBoardWhilePaintingAndFollowsTheHeroWhilePlaying) {
    Camera* main = VaroManageCamera::Single().GetMainCamera();
    const Camera* paint = board->PaintCamera.Get();
    for (const VaroBoard* each : GetEngine().Scenes().FindObjectsOfType<VaroBoard>()) {
        EXPECT_FALSE(each->PaintCamera->Enabled()) << "a paint camera is a pose, it never draws";
    }
    EXPECT_EQ(follow->m_BlendCamera.Get(), paint);
    ASSERT_TRUE(follow->BoardLimits().has_value());
    EXPECT_FLOAT_EQ(follow->BoardLimits()->CameraLowerPosition, board->CameraLowerPosition);
    Step(300);
    const Vec3 paintAt = paint->GetTransform().Position();
    EXPECT_LT((main->GetTransform().Position() - paintAt).Length(), 0.05f);

    main->fieldOfView = 20.0f;
    painter->EnterPaintMode(board->PaintCamera.Get());
    EXPECT_FLOAT_EQ(main->fieldOfView, follow->InitFieldOfView());

    painter->OnStartClick();
    EXPECT_EQ(follow->m_BlendCamera.Get(), nullptr);
    Step(300);
    const Vec3 cam = main->GetTransform().Position();
    const Vec3 heroAt = hero->GetTransform().Position();
    EXPECT_NEAR(cam.x, heroAt.x, 0.5f) << "the camera settles on the hero";
    EXPECT_NEAR(cam.z - heroAt.z, follow->OffsetZ(), 0.05f);
    EXPECT_GE(cam.y, board->CameraLowerPosition);
}

// A power that shakes: the dash shakes the level camera with the hero's dash preset.
TEST_F(LevelRetryTest, ADashShakesTheLevelCameraWithItsPreset) {
    ShakeCam* shaker = ShakeCam::Single();
    ASSERT_NE(shaker, nullptr);
    ASSERT_EQ(&shaker->Object(), &follow->Object());
    hero->shakeCameraParamDash = 1;
    const Vec3 at = hero->GetTransform().Position();
    painter->OnUseSpell(VaroPower::Dash);
    painter->OnSelectDown(at);
    painter->OnSelectStay(at);
    painter->OnSelectUp(at);
    painter->OnStartClick();
    Step(2);
    EXPECT_FALSE(shaker->IsShaking());

    hero->UseAction(true);
    Step();
    hero->UseAction(false);
    EXPECT_TRUE(shaker->IsShaking());
    EXPECT_EQ(shaker->currentShake, 1);
    EXPECT_GT(shaker->Attenuation(), 0.5f) << "the hero is near the camera";
}

// A retry asked for while the previous one uncovers the screen is not lost: it runs once that
// transition is over, and the hero does not stay dead.
TEST_F(LevelRetryTest, ARetryDuringTheUncoveringOfTheLastOneRunsAfterIt) {
    painter->OnStartClick();
    painter->OnRetryQuick();
    ASSERT_TRUE(StepUntil([&] { return log.Count("Reset Level") == 1; }));
    ASSERT_TRUE(manager->TransitionRunning());
    painter->OnRetryQuick();
    ASSERT_TRUE(StepUntil([&] { return log.Count("Reset Level") == 2; }));
    ASSERT_TRUE(StepUntil([&] { return !manager->TransitionRunning(); }));
    EXPECT_FALSE(hero->Dying());
    EXPECT_TRUE(painter->IsPaintActive());
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
