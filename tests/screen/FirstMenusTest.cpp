/*
 * Exercises the menus outside the level: fading panels, the menu stack, the quit question, the
 * pauser, the map interface and two rating prompts. FirstMenusTest adds an input module, so its
 * key presses travel through the event queue and take effect during a step. RateMeTest loads a
 * small map scene, replaces the link launcher with a recorder and publishes finished levels to
 * drive the prompt. The rating state lives in the preferences, so reloading them between rounds
 * imitates separate runs of the game.
 */
#include "flow/Pauser.h"
#include "flow/QuitApp.h"
#include "platform/Time.h"
#include "platform/app/LinkOpener.h"
#include "platform/files/Preferences.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "platform/ui/Canvas.h"
#include "screen/FirstMenuHelpers.h"
#include "screen/RateMe.h"
#include "screen/RateMeDispatcher.h"
#include "screen/UILayer_RateMe.h"
#include "screen/UIWorldMap.h"
#include "screen/UI_Fade.h"
#include "screen/UI__MainMenu.h"
#include "screen/UI__OptionMenu.h"
#include "support/EngineFixture.h"
#include "support/InputEvents.h"
#include "worldmap/VaroWorldManager.h"

#include <memory>
#include <string>
#include <vector>

namespace varo::test {
namespace {

TEST(FirstMenus, FadeCurveAndResolutionTexts) {
    EXPECT_FLOAT_EQ(UI_Fade::EaseInOut(0.0f), 0.0f);
    // The expected 0.1 is what a² / (a² + (1 - a)²) gives at a quarter: 0.0625 / 0.625. The same
    // curve passes through 0.5 at the middle.
    EXPECT_FLOAT_EQ(UI_Fade::EaseInOut(0.25f), 0.1f);
    EXPECT_FLOAT_EQ(UI_Fade::EaseInOut(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(UI_Fade::EaseInOut(1.0f), 1.0f);
    const struct {
        const char* text;
        int width, height;
    } rows[] = {{"1920 x 1080", 1920, 1080},
                {"1280 x 720", 1280, 720},
                {"wide x tall", 0, 0},
                {"", 0, 0},
                {"x", 0, 0},
                {"640 x", 640, 0}};
    for (const auto& row : rows) {
        // Starting from -1 shows that the parser writes both values even for text it cannot read,
        // where 0 is expected.
        int w = -1;
        int h = -1;
        UI__OptionMenu::ParseResolution(row.text, w, h);
        EXPECT_EQ(w, row.width) << row.text;
        EXPECT_EQ(h, row.height) << row.text;
    }
}

class FirstMenusTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        m_input = &GetEngine().AddModule(std::make_unique<InputModule>());
    }
    // The type is written varo::Key because this method hides the enum's name inside the class.
    // Callers can still write Key::Escape, since lookup before :: ignores functions.
    void Key(varo::Key key, bool down) {
        // Queueing alone has no effect until a frame runs, so each call is one press or release
        // followed by one frame.
        m_input->Queue(KeyEvent(key, down));
        Step();
    }
    InputModule* m_input = nullptr;
};

TEST_F(FirstMenusTest, AFadeOutBeforeTheFadeInEndsRestartsFromFullyShown) {
    SceneObject& panel = Make("Panel");
    // The panel is inactive while its components are added, so the fade-in begins on activation
    // with the canvas group already present.
    panel.SetActive(false);
    auto& group = panel.AddComponent<CanvasGroup>();
    auto& fade = panel.AddComponent<UI_Fade>();
    panel.SetActive(true);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);
    EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().x, 0.0f);
    Step(); // a quarter of the way at 4 per second and 60 frames a second: a = 1/15
    EXPECT_NEAR(group.alpha, 4.0f / 60.0f, 1e-4f);
    // The fade-out starts from fully shown and takes its first step at once.
    fade.FadeOut();
    EXPECT_NEAR(group.alpha, 1.0f - 4.0f / 60.0f, 1e-4f);
    EXPECT_NEAR(panel.GetTransform().LocalScale().x, UI_Fade::EaseInOut(1.0f - 4.0f / 60.0f), 1e-4f);
    // A full fade at 4 per second takes 15 frames at 60 frames a second, so 20 are enough to
    // finish. A fade-in still running beside it would pull alpha up again.
    Step(20);
    EXPECT_FLOAT_EQ(group.alpha, 0.0f) << "the fade-in was stopped, the fade-out ran to its end";
    // It runs on menu time, so a frozen game still sees its menus appear.
    Time::Get().timeScale = 0.0f;
    fade.FadeIn();
    Step(20);
    EXPECT_FLOAT_EQ(group.alpha, 1.0f);
    Time::Get().timeScale = 1.0f;
}

TEST_F(FirstMenusTest, CancelHidesTheTopMenuWhichStaysOnTheStack) {
    SceneObject& root = Make("Menus");
    auto& menus = root.AddComponent<UI__MainMenu>();
    SceneObject& lower = Make("Lower", &root);
    SceneObject& upper = Make("Upper", &root);
    menus.PushMenu(&lower);
    menus.PushMenu(&upper);
    // Escape is pressed twice on purpose: if the first press removed the upper menu from the
    // stack, the second would hide the lower one.
    for (int i = 0; i < 2; ++i) {
        Key(Key::Escape, true);
        Key(Key::Escape, false);
    }
    EXPECT_FALSE(upper.ActiveSelf());
    EXPECT_TRUE(lower.ActiveSelf());
}

TEST_F(FirstMenusTest, QuitQuestionStaysWhileEscapeIsHeldAndPauserFreezesTime) {
    SceneObject& holder = Make("Quit");
    SceneObject& question = Make("Question");
    auto& quit = holder.AddComponent<QuitApp>();
    quit.quitMenu.Reset(&question);
    Step();
    // The question was created active, so this shows that the first step with QuitApp hides it.
    EXPECT_FALSE(question.ActiveSelf());
    Key(Key::Escape, true);
    EXPECT_TRUE(question.ActiveSelf());
    quit.Btn_No_Press();
    Step();
    EXPECT_TRUE(question.ActiveSelf()) << "still held: shown again";
    Key(Key::Escape, false);
    quit.Btn_No_Press();
    Step();
    EXPECT_FALSE(question.ActiveSelf());
    quit.Btn_Yes_Press();
    EXPECT_EQ(log.Count("yes btn clicked"), 1u);
    EXPECT_TRUE(GetEngine().QuitRequested());

    auto& pauser = Make("Pauser").AddComponent<Pauser>();
    Key(Key::P, true);
    EXPECT_FALSE(pauser.paused) << "the release toggles, not the press";
    Key(Key::P, false);
    EXPECT_TRUE(pauser.paused);
    EXPECT_FLOAT_EQ(Time::Get().timeScale, 0.0f);
    // Another piece of code setting the scale to 1 is imitated here; the next step must bring it
    // back to 0 while the pauser is paused.
    Time::Get().timeScale = 1.0f;
    Step();
    EXPECT_FLOAT_EQ(Time::Get().timeScale, 0.0f) << "it holds the scale while it exists";
}

TEST_F(FirstMenusTest, ActivateMenuOnlyReportsWithoutARootScene) {
    auto& activate = Make("Activate").AddComponent<UI_ActivateMenu>();
    activate.ActivateMenu(true);
    EXPECT_EQ(log.Count("You need a root scene to use Menu"), 1u);
}

// The shipped map interface: its pause page, options and rating page.
TEST_F(FirstMenusTest, TheMapInterfaceOpensItsRatingPageAndItsPages) {
    // Six levels are stored before the scene loads, so the single one published below is the
    // seventh, which opens the page.
    Preferences::SetInt("shown", 6);
    LoadSceneJson(R"({"objects": [{"name": "Interface", "template": "MapInterface"},
        {"name": "Dispatcher", "components": [{"type": "RateMeDispatcher"}]}]})");
    ASSERT_TRUE(problems.empty());
    Step(2);
    Scene* scene = GetEngine().Scenes().GetSceneByName("Fixture");
    auto* map = scene->FindPath("Interface")->GetComponent<UIWorldMap>();
    ASSERT_NE(map, nullptr);
    VaroWorldManager::FinishedLevelApplied().Publish();
    Step();
    EXPECT_TRUE(scene->FindPath("Interface/Canvas/RateMe")->ActiveInHierarchy())
        << "the seventh finished level";
    // The rating page is closed first so that the pause page is tested from the plain map.
    scene->FindPath("Interface/Canvas/RateMe")->GetComponent<UILayer_RateMe>()->Back();
    Step();
    EXPECT_FALSE(scene->FindPath("Interface/Canvas/RateMe")->ActiveInHierarchy());
    Key(Key::P, true);
    Key(Key::P, false);
    EXPECT_TRUE(scene->FindPath("Interface/Canvas/Pause")->ActiveInHierarchy());
    map->ShowOptions();
    Step();
    EXPECT_TRUE(scene->FindPath("Interface/Canvas/Options")->ActiveInHierarchy());
    // Back closes only the top page: options goes away and the pause page beneath it stays open.
    map->Back();
    Step();
    EXPECT_FALSE(scene->FindPath("Interface/Canvas/Options")->ActiveInHierarchy());
    EXPECT_TRUE(scene->FindPath("Interface/Canvas/Pause")->ActiveInHierarchy());
    EXPECT_EQ(Errors(), 0u);
}

// The rating prompt over several runs: a map with its rating page and a dispatcher.
class RateMeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The recorder keeps the last argument, the address to open, and returns true to report
        // success, so no real browser or mail program starts.
        LinkOpener::SetLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv.back());
            return true;
        });
        LoadSceneJson(R"({"objects": [
            {"name": "Map", "components": [{"type": "UIWorldMap", "layers": [
                {"item": "Map/Main", "trigger": "Map"}, {"item": "Map/Rate", "trigger": "RateMe"}]}],
             "children": [{"name": "Main", "components": [{"type": "UILayer"}]},
                          {"name": "Rate", "components": [{"type": "UILayer_RateMe",
                              "storePageGoogle": "https://store.example/varo"}]}]},
            {"name": "Dispatcher", "components": [{"type": "RateMeDispatcher", "showAfter": 3}]}]})");
        Step(2);
        dispatcher = RateMeDispatcher::Instance();
        ASSERT_NE(dispatcher, nullptr);
        ASSERT_EQ(dispatcher->Object().Name(), "Dispatcher");
    }
    void TearDown() override {
        // The launcher captures this fixture, so it is removed before the fixture is destroyed; a
        // later call would otherwise use a dangling pointer.
        LinkOpener::SetLauncher(nullptr);
        EngineTest::TearDown();
    }
    // One level finished and applied by the map.
    bool Finish() {
        // The event only notifies the dispatcher; the step lets the page open before its state is
        // returned, so the result tells whether the prompt is on screen.
        VaroWorldManager::FinishedLevelApplied().Publish();
        Step();
        return RatePage().Object().ActiveInHierarchy();
    }
    UILayer_RateMe& RatePage() {
        return *GetEngine()
                    .Scenes()
                    .GetSceneByName("Fixture")
                    ->FindPath("Map/Rate")
                    ->GetComponent<UILayer_RateMe>();
    }
    // A new run: the preferences are read from the file again.
    void NewRun() {
        // The flag is static and would outlast a reload, so it is cleared by hand. The dispatcher
        // object itself stays the same between these runs.
        RateMeDispatcher::alreadyDisplayed = false;
        Preferences::Reload();
    }

    RateMeDispatcher* dispatcher = nullptr;
    std::vector<std::string> opened;
};

TEST_F(RateMeTest, ThePageOpensEveryShowAfterLevelsOncePerRunUntilTheStoreIsOpened) {
    EXPECT_FALSE(Finish());
    EXPECT_FALSE(Finish());
    EXPECT_TRUE(Finish()) << "the third finished level";
    EXPECT_EQ(Preferences::GetInt("shown"), 3);
    RatePage().Back();
    Step();
    EXPECT_FALSE(RatePage().Object().ActiveInHierarchy());
    // Later in the same run, even at the next multiple, it stays closed.
    for (int i = 0; i < 3; ++i) {
        // Three more finishes would bring the count from 3 to 6, the next multiple of showAfter,
        // yet neither the page nor the count may move.
        EXPECT_FALSE(Finish());
    }
    EXPECT_EQ(Preferences::GetInt("shown"), 3) << "a run that showed the page counts no further";

    NewRun();
    EXPECT_EQ(Preferences::GetInt("shown"), 3) << "the count was saved";
    EXPECT_FALSE(Finish());
    EXPECT_FALSE(Finish());
    EXPECT_TRUE(Finish()) << "the sixth";
    RatePage().Show();
    Step();
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/varo"});
    EXPECT_EQ(Preferences::GetInt("done"), 1);
    EXPECT_FALSE(RatePage().Object().ActiveInHierarchy());

    NewRun();
    // Six finishes are twice showAfter, so a prompt still counting would have opened at least
    // once.
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(Finish());
    }
    EXPECT_EQ(Preferences::GetInt("shown"), 6) << "once the store was opened nothing is counted";
}

TEST_F(RateMeTest, AStorePageThatCannotOpenLeavesThePromptToComeBack) {
    RatePage().storePageGoogle = "";
    Finish();
    Finish();
    ASSERT_TRUE(Finish());
    RatePage().Show();
    Step();
    // Nothing reached the launcher, so done must stay 0; a stored 1 would silence the prompt for
    // good, as the previous test shows. The page closes all the same.
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(Preferences::GetInt("done"), 0);
    EXPECT_FALSE(RatePage().Object().ActiveInHierarchy());
}

// The older prompt waits a number of starts of its scene, by its stored state.
TEST_F(RateMeTest, TheOlderPromptWaitsItsStartsAndMailsEscapedTexts) {
    SceneObject& panel = Make("Panel");
    // Each call imitates one start of the scene. It reloads the preferences, so only saved state
    // carries over, builds a new prompt, steps once and notes whether the panel appeared. The
    // prompt is then destroyed, with another step to complete its removal before the next start.
    auto start = [&]() {
        Preferences::Reload();
        SceneObject& holder = Make("Prompt");
        auto& prompt = holder.AddComponent<RateMe>();
        prompt.container.Reset(&panel);
        prompt.emailAddress = "team@example.org";
        prompt.subject = "Varo & me";
        prompt.text = "Hello there";
        // The panel is shared by all starts, so it is hidden each time; otherwise an earlier
        // showing would be taken for a new one.
        panel.SetActive(false);
        Step();
        const bool shown = panel.ActiveSelf();
        SceneObject::Destroy(&holder);
        Step();
        return shown;
    };
    auto startsUntilShown = [&]() {
        // The limit of 20 lies well above the expected waits of 8 and 6, so a result of 0 means
        // the prompt stayed hidden through all twenty starts.
        for (int n = 1; n <= 20; ++n) {
            if (start()) {
                return n;
            }
        }
        return 0;
    };
    EXPECT_EQ(startsUntilShown(), 8) << "fresh: the eighth start";
    EXPECT_TRUE(start()) << "left unanswered, it shows at the next start";
    // The answer comes from a prompt that is not itself starting.
    SceneObject& holder = Make("Answer");
    holder.SetActive(false);
    auto& prompt = holder.AddComponent<RateMe>();
    prompt.container.Reset(&panel);
    prompt.RateMeResponse("later");
    // This prompt keeps its state under "shown", the key in which the dispatcher of the tests
    // above counts levels.
    EXPECT_EQ(Preferences::GetInt("shown"), static_cast<int>(RateMe::WaitPopUp::LATER));
    EXPECT_EQ(startsUntilShown(), 6) << "later: six starts on";
    prompt.emailAddress = "team@example.org";
    prompt.subject = "Varo & me";
    prompt.text = "Hello there";
    prompt.FeedBackResponse("yes");
    // The subject and body are percent-encoded, a space as %20 and & as %26. A bare & would end
    // the subject and begin another field of the mail link.
    EXPECT_EQ(opened,
              std::vector<std::string>{"mailto:team@example.org?subject=Varo%20%26%20me&body=Hello%20there"});
    EXPECT_EQ(Preferences::GetInt("shown"), static_cast<int>(RateMe::WaitPopUp::NEVER));
    EXPECT_EQ(startsUntilShown(), 0) << "never again";
}

} // namespace
} // namespace varo::test
