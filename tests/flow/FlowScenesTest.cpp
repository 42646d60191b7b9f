/*
 * Checks that scene objects and buttons ask the level manager for the right scene change, and that
 * the transition covers the screen while the change happens. The first group runs on the small
 * fixture scenes, where a transition waits until the test itself ends its "in" part through
 * CoverAndFinish. The second group uses the shipped root scene, whose transitions run by
 * themselves, so those tests only step frames until a state is reached. In both groups a
 * transition must finish before the next request is made.
 */
#include "camera/ShakeCam.h"
#include "camera/VaroCameraZone.h"
#include "flow/CancelInputs.h"
#include "flow/FlowFixture.h"
#include "flow/LoadSceneCustom.h"
#include "platform/effects/ImageEffects.h"
#include "platform/input/InputModule.h"
#include "platform/render/Camera.h"
#include "progress/VaroSave.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

using ETransition = TransitionCamera::ETransition;

// The scene-data side of the flow, on the fixtures' root scene.
class FlowSceneDataTest : public FlowTest {
protected:
    // Made in the root scene, so a change of content scene keeps it.
    LoadSceneCustom& MakeNext(VaroLevelState state, const std::string& scene, int world = 0, int cam = 0) {
        SceneObject& o = Make("Next", root->FindPath("LevelManager"));
        LoadSceneCustom& next = o.AddComponent<LoadSceneCustom>();
        next.state = state;
        next.nextSceneName = scene;
        next.worldNum = world;
        next.cameraNum = cam;
        return next;
    }
    // The press and the release are stepped separately, so two calls in a row count as two
    // presses. The test must have set input first.
    void Press(const char* button) {
        InputEvent down;
        down.type = InputEvent::Type::VirtualButton;
        down.name = button;
        down.down = true;
        input->Queue(down);
        Step();
        InputEvent up = down;
        up.down = false;
        input->Queue(up);
        Step();
    }
    // Null until a test adds the module; only the test of the cancel buttons does so.
    InputModule* input = nullptr;
};

TEST_F(FlowSceneDataTest, LoadNextSceneAsksForTheKindItHolds) {
    struct Case {
        VaroLevelState state;
        const char* scene;
        VaroLevelState reached;
        int id, cam;
    };
    // The map and splash rows carry no scene name of their own, so these two names decide what
    // gets loaded for them.
    manager->m_WorldMapName = "LevelB";
    manager->m_SplashScreen = "LevelA";
    // The rows depend on their order, because the manager's camera number carries over from one to
    // the next.
    const Case cases[] = {
        {VaroLevelState::Level, "LevelA", VaroLevelState::Level, 6, 1},
        {VaroLevelState::Cinematics, "LevelB", VaroLevelState::Cinematics, 8, 1}, // keeps the camera number
        {VaroLevelState::AutoScroll, "LevelA", VaroLevelState::AutoScroll, 3, 2},
        {VaroLevelState::WorldMap, "", VaroLevelState::WorldMap, -1, 2},
        {VaroLevelState::SplashScreen, "", VaroLevelState::SplashScreen, -1, 2},
    };
    for (const Case& c : cases) {
        // The Cinematics row passes camera 9 but expects 1, the number left by the Level row
        // before it. This shows that the request leaves the camera number alone; the other rows
        // pass the number they expect.
        LoadSceneCustom& next =
            MakeNext(c.state, c.scene, c.id, c.cam == 1 && c.state == VaroLevelState::Cinematics ? 9 : c.cam);
        next.LoadNextScene();
        // The transition must end before the next row, since a request made while one is running
        // is dropped.
        ASSERT_TRUE(CoverAndFinish());
        EXPECT_EQ(manager->State(), c.reached);
        EXPECT_EQ(manager->CurrentID(), c.id);
        EXPECT_EQ(manager->CurrentCameraID(), c.cam);
    }
    // These two kinds load nothing, so no transition may start and none has to be finished.
    for (VaroLevelState nothing : {VaroLevelState::None, VaroLevelState::Intro}) {
        MakeNext(nothing, "LevelB").LoadNextScene();
        EXPECT_FALSE(manager->TransitionRunning());
    }
}

TEST_F(FlowSceneDataTest, BackToTheMainMenuSavesTheSlotAndLeavesIt) {
    VaroSave& save = Make("Save").AddComponent<VaroSave>();
    // The slot number becomes part of the file name: slot 2 is written to SaveSlot2.mbs.
    save.SetSlotNbr(2);
    save.StartTimerPlay();
    manager->m_MainMenu = "LevelB";
    MakeNext(VaroLevelState::MainMenu, "").LoadNextScene();
    // Checked before the transition is allowed to go on, so the saving, the release of the slot
    // and the stopping of the timer all happen within the LoadNextScene call. A slot number of -1
    // means that no slot is in use.
    EXPECT_TRUE(std::filesystem::exists(DataFolderPath() / "SaveSlot2.mbs"));
    EXPECT_EQ(save.SaveSlotNbr(), -1);
    EXPECT_FALSE(save.TimerRunning());
    ASSERT_TRUE(CoverAndFinish());
    EXPECT_EQ(manager->State(), VaroLevelState::MainMenu);
}

TEST_F(FlowSceneDataTest, CancelActsOnEveryPressAndClicOnlyOnTheFirst) {
    input = &GetEngine().AddModule(std::make_unique<InputModule>());
    struct Case {
        const char* button;
        bool everyPress;
    };
    // Each component is tried with its own button, pressed twice, and then with the other one.
    for (const Case c : {Case{"Cancel", true}, Case{"ClicInput", false}}) {
        LoadSceneCustom& next = MakeNext(VaroLevelState::Cinematics, "LevelB", 1);
        if (c.everyPress) {
            next.Object().AddComponent<LoadSceneOnCancel>();
        } else {
            next.Object().AddComponent<PassOnCancel>();
        }
        Press(c.button);
        EXPECT_EQ(manager->CurrentID(), 1) << c.button;
        // The transition runs, so a second request is dropped, but it would still set the number.
        next.worldNum = 2;
        // With worldNum now 2, the manager's number tells whether the press was acted on: Cancel
        // moves it from 1 to 2, while the second ClicInput leaves it at 1.
        Press(c.button);
        EXPECT_EQ(manager->CurrentID(), c.everyPress ? 2 : 1) << c.button;
        // The other button is not this component's, so the number must stay as it was.
        Press(c.button == std::string("Cancel") ? "ClicInput" : "Cancel");
        EXPECT_EQ(manager->CurrentID(), c.everyPress ? 2 : 1) << c.button;
        ASSERT_TRUE(CoverAndFinish());
        // The object sits in the root scene and would survive the level change, still listening
        // for buttons during the next case.
        SceneObject::DestroyImmediate(&next.Object());
        // Moves off LevelB, so the next case has a real change of scene to ask for.
        manager->LoadScene("LevelA", ETransition::None);
        ASSERT_TRUE(CoverAndFinish());
    }
}

// The shipped root scene and test level.
class FlowShippedTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_NE(GetEngine().Scenes().LoadSceneNow("root", LoadMode::Single), nullptr);
        manager = VaroManageLevels::Single();
        ASSERT_NE(manager, nullptr);
        // Its children are the visual groups, such as Fade and Dead, that Shown looks up by name;
        // a name with no such child would give a null pointer there.
        transition = &TransitionCamera::instance()->Object();
    }
    bool StepUntil(const std::function<bool()>& condition, int frames = 240) {
        for (int i = 0; i < frames && !condition(); ++i) {
            Step();
        }
        return condition();
    }
    bool Shown(const char* group) { return transition->FindChild(group)->ActiveSelf(); }
    VaroManageLevels* manager = nullptr;
    SceneObject* transition = nullptr;
};

TEST_F(FlowShippedTest, TheTestLevelIsEnteredThroughAFadeWithItsCameraEffects) {
    EXPECT_NE(VaroSave::Single(), nullptr);
    manager->LoadLevel("CameraTest", 0, 2, ETransition::fade);
    ASSERT_TRUE(StepUntil([&] { return Shown("Fade"); }));
    // Once the fade is first visible, the root is still the only scene: the screen is covered
    // before the level loads.
    EXPECT_EQ(GetEngine().Scenes().SceneCount(), 1u);
    ASSERT_TRUE(StepUntil([&] { return !manager->TransitionRunning(); }));
    // Waited for separately, because the fade may still be visible when the manager already counts
    // the transition as over.
    ASSERT_TRUE(StepUntil([&] { return !Shown("Fade"); }));

    Scene* level = GetEngine().Scenes().ActiveScene();
    ASSERT_EQ(level->Name(), "CameraTest");
    EXPECT_EQ(manager->State(), VaroLevelState::Level);
    SceneObject& camera = Camera::Main()->Object();
    // The main camera must now be the level's own and not one belonging to the root scene.
    EXPECT_EQ(camera.GetScene(), level);
    EXPECT_TRUE(camera.GetComponent<NoiseAndGrain>()->Enabled());
    EXPECT_FALSE(camera.GetComponent<Bloom>()->Enabled());
    // The camera carries two of these components, told apart only by their order: the first is off
    // and the second on.
    EXPECT_FALSE(camera.GetComponents<ColorCorrectionCurves>()[0]->Enabled());
    EXPECT_TRUE(camera.GetComponents<ColorCorrectionCurves>()[1]->Enabled());
    EXPECT_TRUE(camera.GetComponent<ScreenOverlay>()->Enabled());
    ASSERT_EQ(ShakeCam::Single(), camera.GetComponent<ShakeCam>());
    EXPECT_EQ(ShakeCam::Single()->datas.size(), 4u);
    EXPECT_EQ(GetEngine().Scenes().FindObjectsOfType<VaroCameraZone>().size(), 3u);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(FlowShippedTest, ADeathResetsTheLevelInPlaceBehindTheDeadTransition) {
    manager->LoadLevel("CameraTest", 0, 0, ETransition::fade);
    ASSERT_TRUE(StepUntil([&] { return !manager->TransitionRunning() && !Shown("Fade"); }));
    // Kept to compare by address after the reset.
    Scene* level = GetEngine().Scenes().ActiveScene();
    auto* zone = GetEngine().Scenes().FindObjectOfType<VaroCameraZone>();
    // Enters a zone first, so that the later check for no current zone has something to clear.
    zone->OnHeroEnter();

    // The callback writes to this by reference, so it must stay alive until the transition ends,
    // which the wait below sees to.
    bool coveredWhenCalled = false;
    // The reload runs inside the callback, and the flag records whether the Dead group was already
    // showing at that moment.
    manager->Transition_Callback(
        [&] {
            coveredWhenCalled = Shown("Dead");
            manager->ReloadCurrentLevel();
        },
        ETransition::dead);
    ASSERT_TRUE(StepUntil([&] { return !manager->TransitionRunning(); }));
    EXPECT_TRUE(coveredWhenCalled);
    EXPECT_EQ(VaroCameraZone::getCurrent(), nullptr);
    // This error is expected: the test enters a zone but sets up no board, and the reset must
    // still complete.
    EXPECT_TRUE(log.Contains("No Current Board for the reload !", LogLevel::Error));
    EXPECT_EQ(GetEngine().Scenes().ActiveScene(), level); // reset in place, not reloaded
    // The cover may outlast the transition, so its disappearance is waited for on its own.
    EXPECT_TRUE(StepUntil([&] { return !Shown("Dead"); }));
    EXPECT_EQ(Camera::Main()->Object().GetScene(), level);
}

} // namespace
} // namespace varo::test
