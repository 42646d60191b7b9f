#include "camera/VaroCameraZone.h"
#include "flow/FlowFixture.h"
#include "platform/effects/ImageEffects.h"
#include "platform/render/Camera.h"
#include "platform/render/Sky.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

using ETransition = TransitionCamera::ETransition;
using Names = std::vector<std::string>;

class LevelManagerTest : public FlowTest {
protected:
    // Enters a level through a whole transition.
    void EnterLevel(const std::string& level, int world = 0, int cam = 0) {
        manager->LoadLevel(level, world, cam, ETransition::fade);
        ASSERT_TRUE(CoverAndFinish());
        ASSERT_EQ(Active(), level);
    }
    Camera* CameraOf(const std::string& sceneName) {
        Scene* scene = GetEngine().Scenes().GetSceneByName(sceneName);
        SceneObject* object = scene != nullptr
                                  ? scene->FindPath(sceneName == "root" ? "Main Camera" : "Level Camera")
                                  : nullptr;
        return object != nullptr ? object->GetComponent<Camera>() : nullptr;
    }
};

TEST_F(LevelManagerTest, ALevelLoadsBehindTheEffectNextToTheRootSceneWhichStays) {
    Camera* rootCamera = CameraOf("root");
    ASSERT_NE(rootCamera, nullptr);
    ASSERT_EQ(Active(), "root");

    manager->LoadLevel("LevelA", 3, 1, ETransition::matrix, ETransition::dead);
    // The numbers are set before the transition starts; the effect covers with the kind asked.
    EXPECT_EQ(manager->CurrentID(), 3);
    EXPECT_EQ(manager->CurrentCameraID(), 1);
    EXPECT_TRUE(manager->TransitionRunning());
    EXPECT_TRUE(effect->IsRunning());
    EXPECT_EQ(effect->InKind(), ETransition::matrix);
    // Nothing is loaded while the screen is not covered yet.
    Step(10);
    EXPECT_EQ(Loaded(), Names{"root"});
    EXPECT_EQ(manager->State(), VaroLevelState::None);

    ASSERT_TRUE(CoverAndFinish());
    EXPECT_EQ(Loaded(), (Names{"root", "LevelA"})); // the root scene was active, and is kept
    EXPECT_EQ(Active(), "LevelA");
    EXPECT_EQ(manager->State(), VaroLevelState::Level);
    EXPECT_EQ(manager->CurrentLevel(), GetEngine().Scenes().GetSceneByName("LevelA"));
    // The camera of before is off; the level's camera is the main one and got its effect set 1.
    EXPECT_FALSE(rootCamera->Object().ActiveSelf());
    ASSERT_EQ(Camera::Main(), CameraOf("LevelA"));
    SceneObject& levelCamera = Camera::Main()->Object();
    EXPECT_TRUE(levelCamera.GetComponent<NoiseAndGrain>()->Enabled());
    EXPECT_FALSE(levelCamera.GetComponent<Bloom>()->Enabled());
    EXPECT_EQ(ToPixel(SceneSky::Current().topColor), PackPixel(0x40, 0x50, 0x60));
    // The "out" part was asked for with its own kind.
    EXPECT_EQ(effect->OutKind(), ETransition::dead);
    EXPECT_FALSE(effect->IsRunning());

    // The next content scene replaces the level; by name it is of no named kind.
    manager->LoadScene("LevelB", ETransition::fade);
    EXPECT_EQ(manager->CurrentID(), -1);
    ASSERT_TRUE(CoverAndFinish());
    EXPECT_EQ(Loaded(), (Names{"root", "LevelB"}));
    EXPECT_EQ(manager->State(), VaroLevelState::None);
    EXPECT_EQ(manager->CurrentCameraID(), 1); // only levels and auto-scroll levels set it
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(LevelManagerTest, KindsMapToTheirSceneNamesAndOtherKindsAreIgnored) {
    struct Case {
        VaroLevelState kind;
        std::string VaroManageLevels::*name;
    };
    const Case cases[] = {{VaroLevelState::MainMenu, &VaroManageLevels::m_MainMenu},
                          {VaroLevelState::SplashScreen, &VaroManageLevels::m_SplashScreen},
                          {VaroLevelState::WorldMap, &VaroManageLevels::m_WorldMapName},
                          {VaroLevelState::Intro, &VaroManageLevels::m_Intro}};
    int i = 0;
    for (const Case& c : cases) {
        const std::string scene = i++ % 2 == 0 ? "LevelB" : "LevelA";
        manager->*c.name = scene;
        manager->LoadScene(c.kind, ETransition::None);
        ASSERT_TRUE(CoverAndFinish());
        EXPECT_EQ(Active(), scene);
        EXPECT_EQ(manager->State(), c.kind) << scene;
        EXPECT_EQ(manager->CurrentID(), -1);
        manager->*c.name = "unused";
    }

    manager->m_MainMenu = "";
    for (VaroLevelState ignored : {VaroLevelState::None, VaroLevelState::Level, VaroLevelState::Cinematics,
                                   VaroLevelState::AutoScroll, VaroLevelState::MainMenu}) {
        manager->LoadScene(ignored, ETransition::fade);
        EXPECT_FALSE(manager->TransitionRunning()) << static_cast<int>(ignored);
    }
    manager->LoadScene(std::string(), ETransition::fade);
    manager->LoadLevel("", 5, 5, ETransition::fade);
    manager->LoadAutoScroll("", 5, 5, ETransition::fade);
    manager->LoadCinematic("", 5, ETransition::fade);
    EXPECT_FALSE(manager->TransitionRunning());
    EXPECT_FALSE(effect->IsRunning());
    EXPECT_EQ(manager->CurrentID(), -1);
}

TEST_F(LevelManagerTest, ARequestDuringATransitionIsDroppedButItsNumbersAreKept) {
    manager->LoadLevel("LevelA", 3, 1, ETransition::fade);
    manager->LoadLevel("LevelB", 7, 2, ETransition::dead);
    EXPECT_EQ(manager->CurrentID(), 7);
    EXPECT_EQ(manager->CurrentCameraID(), 2);
    manager->LoadCinematic("LevelB", 9, ETransition::dead);
    EXPECT_EQ(manager->CurrentID(), 9);
    EXPECT_EQ(manager->CurrentCameraID(), 2); // a cinematic keeps the camera-effect number
    manager->LoadAutoScroll("LevelB", 4, 5, ETransition::dead);
    EXPECT_EQ(manager->CurrentID(), 4);
    EXPECT_EQ(manager->CurrentCameraID(), 5);
    EXPECT_EQ(effect->InKind(), ETransition::fade);

    ASSERT_TRUE(CoverAndFinish());
    Step(5);
    EXPECT_EQ(Loaded(), (Names{"root", "LevelA"}));
    EXPECT_EQ(manager->State(), VaroLevelState::Level);
    EXPECT_EQ(manager->CurrentID(), 4);
    EXPECT_EQ(manager->CurrentCameraID(), 5);
}

TEST_F(LevelManagerTest, ACallbackStoredDuringTheInPartReplacesTheRunningOne) {
    EnterLevel("LevelA");
    int first = 0;
    int second = 0;
    manager->Transition_Callback([&] { ++first; }, ETransition::fade);
    manager->Transition_Callback([&] { ++second; }, ETransition::dead); // dropped, its callback kept
    EXPECT_EQ(effect->InKind(), ETransition::fade);
    Step(3);
    EXPECT_EQ(first + second, 0); // the screen is not covered yet

    ASSERT_TRUE(CoverAndFinish());
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // It ran once and was cleared: the next transition runs only its own.
    int third = 0;
    manager->Transition_Callback([&] { ++third; }, ETransition::fade);
    ASSERT_TRUE(CoverAndFinish());
    EXPECT_EQ(second, 1);
    EXPECT_EQ(third, 1);
}

TEST_F(LevelManagerTest, ATransitionToTheActiveSceneLoadsNothingAndKeepsTheKind) {
    EnterLevel("LevelA", 2, 0);
    Camera* levelCamera = CameraOf("LevelA");
    Names loadedWhenCovered;
    manager->Transition_Callback([&] { loadedWhenCovered = Loaded(); }, ETransition::dead);
    ASSERT_TRUE(CoverAndFinish());
    EXPECT_EQ(loadedWhenCovered, (Names{"root", "LevelA"}));
    EXPECT_EQ(Loaded(), (Names{"root", "LevelA"}));
    EXPECT_EQ(GetEngine().Scenes().GetSceneByName("LevelA")->FindPath("Level Camera")->GetComponent<Camera>(),
              levelCamera); // the same scene, not a reload
    EXPECT_EQ(manager->State(), VaroLevelState::Level);
    // The camera step still ran: the level camera went off and, as no other camera is left, on again.
    EXPECT_TRUE(levelCamera->Object().ActiveSelf());
    EXPECT_EQ(Camera::Main(), levelCamera);
    EXPECT_EQ(effect->OutKind(), ETransition::dead);
}

TEST_F(LevelManagerTest, ANoneInPartWithoutDefaultPassesAtOnce) {
    effect->transitionIN = ETransition::None;
    bool ran = false;
    manager->Transition_Callback([&] { ran = true; }, ETransition::None);
    // Covered, called back, nothing to load, uncovered: all within the call.
    EXPECT_TRUE(ran);
    EXPECT_FALSE(manager->TransitionRunning());
    EXPECT_EQ(effect->OutKind(), ETransition::Cloud); // the default "out" kind of the data
}

TEST_F(LevelManagerTest, WithoutATransitionEffectTheTransitionProceedsAtOnce) {
    SceneObject::DestroyImmediate(root->FindPath("Transition"));
    ASSERT_EQ(TransitionCamera::instance(), nullptr);
    bool ran = false;
    manager->Transition_Callback([&] { ran = true; }, ETransition::dead);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(manager->TransitionRunning());

    manager->LoadLevel("LevelA", 1, 0, ETransition::fade);
    EXPECT_TRUE(StepUntil([this] { return !manager->TransitionRunning(); }, 5));
    EXPECT_EQ(Active(), "LevelA");
    EXPECT_EQ(manager->State(), VaroLevelState::Level);
}

TEST_F(LevelManagerTest, ASceneThatCannotBeLoadedLeavesTheCurrentSceneOn) {
    EnterLevel("LevelA");
    manager->LoadScene("NoSuchScene", ETransition::fade);
    ASSERT_TRUE(CoverAndFinish());
    EXPECT_TRUE(log.Contains("Scene \"NoSuchScene\" could not be loaded", LogLevel::Error));
    EXPECT_EQ(Loaded(), (Names{"root", "LevelA"}));
    EXPECT_EQ(Active(), "LevelA");
    EXPECT_EQ(manager->State(), VaroLevelState::Level);
    EXPECT_EQ(Camera::Main(), CameraOf("LevelA"));
    EXPECT_EQ(effect->OutKind(), ETransition::fade); // the screen is uncovered again
}

TEST_F(LevelManagerTest, WhenTheNewSceneHasNoCameraTheOldOneComesBack) {
    Camera* rootCamera = CameraOf("root");
    manager->LoadScene("LevelNoCamera", ETransition::fade);
    ASSERT_TRUE(CoverAndFinish());
    EXPECT_EQ(Active(), "LevelNoCamera");
    EXPECT_TRUE(rootCamera->Object().ActiveSelf());
    EXPECT_EQ(Camera::Main(), rootCamera);
}

TEST_F(LevelManagerTest, ReloadCurrentLevelResetsTheLevelThenReportsTheMissingBoard) {
    EnterLevel("LevelA");
    auto* zone = GetEngine().Scenes().FindObjectOfType<VaroCameraZone>();
    ASSERT_NE(zone, nullptr);
    zone->OnHeroEnter();
    ASSERT_EQ(VaroCameraZone::getCurrent(), zone);

    manager->Transition_Callback([m = manager] { m->ReloadCurrentLevel(); }, ETransition::dead);
    ASSERT_TRUE(CoverAndFinish());
    EXPECT_EQ(VaroCameraZone::getCurrent(), nullptr); // the reset ran the zones' set-up
    const auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "No Current Board for the reload !");
    EXPECT_TRUE(log.Contains("Reset Level", LogLevel::Info));
    EXPECT_EQ(Loaded(), (Names{"root", "LevelA"}));
}

TEST_F(LevelManagerTest, SetCameraMakesALevelAndAppliesItsEffects) {
    manager->LoadScene("LevelA", ETransition::fade);
    ASSERT_TRUE(CoverAndFinish());
    // Loaded by name a level is of no kind, so its camera was left as the scene set it.
    SceneObject& levelCamera = Camera::Main()->Object();
    EXPECT_EQ(manager->State(), VaroLevelState::None);
    EXPECT_FALSE(levelCamera.GetComponent<NoiseAndGrain>()->Enabled());
    EXPECT_TRUE(levelCamera.GetComponent<Bloom>()->Enabled());

    manager->SetCamera(1);
    EXPECT_EQ(manager->State(), VaroLevelState::Level);
    EXPECT_EQ(manager->CurrentCameraID(), 1);
    EXPECT_TRUE(levelCamera.GetComponent<NoiseAndGrain>()->Enabled());
    EXPECT_FALSE(levelCamera.GetComponent<Bloom>()->Enabled());
}

TEST_F(LevelManagerTest, ASecondRootKeepsTheFirstManagerAndEffect) {
    Scene* second = GetEngine().Scenes().LoadSceneNow("root", LoadMode::Additive);
    ASSERT_NE(second, nullptr);
    Step();
    EXPECT_EQ(VaroManageLevels::Single(), manager);
    EXPECT_EQ(TransitionCamera::instance(), effect);
    // The second manager took its whole object with it; the second effect only itself.
    EXPECT_EQ(second->FindPath("LevelManager"), nullptr);
    ASSERT_NE(second->FindPath("Transition"), nullptr);
    EXPECT_EQ(second->FindPath("Transition")->GetComponent<TransitionCamera>(), nullptr);
}

// A root scene whose manager loads its start kind as soon as it is created.
class LevelManagerStartTest : public EngineTest {
protected:
    EngineConfig MakeConfig() override {
        EngineConfig config = EngineTest::MakeConfig();
        config.dataDir = FlowDataDir();
        return config;
    }
};

TEST_F(LevelManagerStartTest, TheManagerLoadsItsStartKindWhenCreated) {
    LoadSceneJson(R"({"objects": [{"name": "LevelManager", "components": [
        {"type": "VaroManageLevels", "m_StateOnStart": "SplashScreen", "m_SplashScreen": "LevelB",
         "m_SceneRacine": "root"}]}]})",
                  "root");
    ASSERT_TRUE(problems.empty());
    VaroManageLevels* manager = VaroManageLevels::Single();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->TransitionRunning());
    Step(3); // no transition effect here: nothing to wait for
    EXPECT_FALSE(manager->TransitionRunning());
    EXPECT_EQ(GetEngine().Scenes().ActiveScene()->Name(), "LevelB");
    EXPECT_EQ(manager->State(), VaroLevelState::SplashScreen);
    EXPECT_NE(GetEngine().Scenes().GetSceneByName("root"), nullptr);
}

} // namespace
} // namespace varo::test
