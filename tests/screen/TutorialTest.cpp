#include "hero/VaroHero.h"
#include "platform/SceneLoader.h"
#include "platform/ui/Button.h"
#include "screen/ScreenFixture.h"
#include "screen/UILayer.h"
#include "screen/UITuto.h"
#include "screen/UITuto_Pages.h"
#include "screen/UITuto_Trigger.h"
#include "screen/UI__tutorials.h"
#include "support/GroundBox.h"

#include <string>
#include <vector>

namespace varo::test {
namespace {

// A hero standing on a floor, a level manager with its game screen, and a tutorial panel with
// one hint ("Dash") and a three-page tutorial ("Pages"), as a level lays them out.
class TutorialTest : public ScreenTest {
protected:
    EngineConfig MakeConfig() override {
        EngineConfig config = ScreenTest::MakeConfig();
        config.fixedFrameTime = 0.02f;
        return config;
    }

    void SetUp() override {
        ScreenTest::SetUp();
        GroundBox(Make("Floor"), {0.0f, -1.0f}, {60.0f, 2.0f});
        InstantiateOptions options;
        options.position = Vec3{0.0f, 3.1f, 0.0f};
        SceneObject* heroObject = SceneLoader::Instantiate("Hero", options);
        ASSERT_NE(heroObject, nullptr);
        hero = heroObject->GetComponent<VaroHero>();

        SceneObject& interface = Make("Interface");
        interface.SetActive(false);
        game = &Make("Game", &interface);
        DataUIManager entry;
        entry.item.Reset(&game->AddComponent<UILayer>());
        entry.trigger = "Game";
        player = &interface.AddComponent<UIPlayer>();
        player->layers.push_back(entry);
        interface.SetActive(true);

        SceneObject& panelObject = Make("Panel");
        hint = &Make("HintDash", &panelObject);
        SceneObject& pagesObject = Make("Pages", &panelObject);
        pagesObject.SetActive(false);
        pages = &pagesObject.AddComponent<UITuto_Pages>();
        pages->player.Reset(player);
        for (int i = 0; i < 3; ++i) {
            SceneObject& page = Make("Page" + std::to_string(i), &pagesObject);
            pages->pages.emplace_back(&page);
        }
        panel = &panelObject.AddComponent<UITuto>();
        for (auto [object, title] : {std::pair{hint, "Dash"}, std::pair{&pagesObject, "Pages"}}) {
            DataEnum_Animation text;
            text.item.Reset(object);
            text.trigger = title;
            panel->texts.push_back(text);
        }
        Step(2);
    }

    UITuto_Trigger& AddTrigger(Vec2 at, SceneObject& target, bool lock = false) {
        SceneObject& o = Make("Trigger");
        o.GetTransform().SetPosition({at.x, at.y, 0.0f});
        auto& trigger = o.AddComponent<UITuto_Trigger>();
        trigger.trigger = "Dash";
        trigger.tuto.Reset(panel);
        trigger.target.Reset(&target);
        trigger.lockInputsPlayer = lock;
        return trigger;
    }

    void Press(Key key) {
        Frame({KeyEvent(key, true)});
        Frame({KeyEvent(key, false)});
    }

    // The page shown, -1 for none, -2 for more than one.
    int ShownPage() const {
        int shown = -1;
        for (std::size_t i = 0; i < pages->pages.size(); ++i) {
            if (pages->pages[i]->ActiveInHierarchy()) {
                shown = shown == -1 ? static_cast<int>(i) : -2;
            }
        }
        return shown;
    }

    bool PanelShown() const { return panel->Object().ActiveSelf(); }

    VaroHero* hero = nullptr;
    UIPlayer* player = nullptr;
    SceneObject* game = nullptr;
    UITuto* panel = nullptr;
    UITuto_Pages* pages = nullptr;
    SceneObject* hint = nullptr;
};

TEST_F(TutorialTest, PanelStartsHidden) {
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(game->ActiveSelf());
}

// The radius is measured in the plane and includes its edge; leaving it hides the hint and the
// panel, coming back shows it again, unless it shows only once.
TEST_F(TutorialTest, TriggerShowsItsHintWithinDistance) {
    struct Case {
        Vec3 target;
        bool shown;
    };
    for (const Case c : {Case{{2.0f, 0.0f, 0.0f}, true}, Case{{0.0f, -2.0f, 9.0f}, true},
                         Case{{1.2f, 1.6f, 0.0f}, true}, Case{{2.01f, 0.0f, 0.0f}, false}}) {
        SceneObject& target = Make("Target");
        target.GetTransform().SetPosition(c.target);
        UITuto_Trigger& trigger = AddTrigger({0.0f, 0.0f}, target);
        Frame();
        EXPECT_EQ(PanelShown() && hint->ActiveSelf(), c.shown) << c.target.x << ", " << c.target.y;
        EXPECT_EQ(trigger.ins, c.shown);
        SceneObject::Destroy(&target);
        SceneObject::Destroy(&trigger.Object());
        panel->HideObject();
        Frame();
    }

    SceneObject& target = Make("Walker");
    UITuto_Trigger& trigger = AddTrigger({10.0f, 0.0f}, target);
    trigger.onlyOnce = true;
    Frame();
    EXPECT_FALSE(PanelShown());
    target.GetTransform().SetPosition({9.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(hint->ActiveSelf());
    target.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(hint->ActiveSelf());
    target.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_FALSE(PanelShown()) << "an only-once hint came back";
    trigger.onlyOnce = false;
    target.GetTransform().SetPosition({0.0f, 0.0f, 0.0f});
    Frame();
    target.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    Frame();
    EXPECT_TRUE(PanelShown());
}

// A locking hint freezes the hero until a click even though he stays inside, then stays
// hidden until he leaves and comes back; a second request while locked starts no second wait.
TEST_F(TutorialTest, LockingHintHoldsTheHeroUntilAClick) {
    UITuto_Trigger& trigger = AddTrigger({0.0f, 3.1f}, hero->Object(), true);
    Frame();
    ASSERT_TRUE(PanelShown());
    EXPECT_TRUE(panel->Locked());
    EXPECT_FALSE(hero->InputsEnabled());
    trigger.Lock(); // ignored: already locked

    const float x = hero->GetTransform().Position().x;
    Frame({KeyEvent(Key::RightArrow, true)});
    Frames(20);
    Frame({KeyEvent(Key::RightArrow, false)});
    EXPECT_NEAR(hero->GetTransform().Position().x, x, 0.01f) << "the frozen hero moved";
    EXPECT_TRUE(PanelShown());

    Press(Key::Return);
    EXPECT_FALSE(PanelShown());
    EXPECT_FALSE(panel->Locked());
    EXPECT_TRUE(hero->InputsEnabled());
    Frames(5);
    EXPECT_FALSE(PanelShown()) << "the hint came back while he stayed inside";

    // No second routine waits for a click: a hint shown again without a lock stays up.
    panel->ShowText("Dash");
    Press(Key::Return);
    EXPECT_TRUE(PanelShown());
}

TEST_F(TutorialTest, WithoutAHeroTheLockFreezesNothingAndClosesAtTheClick) {
    SceneObject::Destroy(&hero->Object());
    Frame();
    panel->ShowText("Dash");
    panel->Lock_Intern();
    EXPECT_FALSE(panel->Locked());
    Frame();
    EXPECT_TRUE(PanelShown());
    Press(Key::Return);
    EXPECT_FALSE(PanelShown());
}

// Pages: the game screen hides, pause and Cancel do nothing but turn back, the last click closes
// the panel at the end of its frame, and a second showing starts again at the first page.
TEST_F(TutorialTest, PagesRunFromFirstToLastAndStartOverWhenShownAgain) {
    panel->ShowText("Pages");
    Frame();
    EXPECT_EQ(ShownPage(), 0);
    EXPECT_TRUE(player->tuto);
    EXPECT_FALSE(game->ActiveSelf());
    EXPECT_FALSE(hero->InputsEnabled());

    Press(Key::Escape); // Cancel on the first page
    Press(Key::P);      // Pause
    EXPECT_EQ(ShownPage(), 0);
    EXPECT_FALSE(player->paused);
    EXPECT_EQ(player->activePlayer, UIPlayer::TypeLayer::Game);

    Press(Key::Return);
    EXPECT_EQ(ShownPage(), 1);
    Press(Key::Escape);
    EXPECT_EQ(ShownPage(), 0);
    Press(Key::Return);
    Press(Key::Return);
    EXPECT_EQ(ShownPage(), 2);

    Frame({KeyEvent(Key::Return, true)}); // past the last page
    EXPECT_EQ(ShownPage(), -1);
    EXPECT_EQ(pages->actual, 2);
    EXPECT_FALSE(hero->InputsEnabled()) << "inputs came back before the frame ended";
    Frame({KeyEvent(Key::Return, false)});
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(hero->InputsEnabled());
    EXPECT_FALSE(player->tuto);
    EXPECT_TRUE(game->ActiveSelf());
    Press(Key::Return);
    EXPECT_EQ(pages->actual, 2) << "a click after the end read past the last page";

    panel->ShowText("Pages");
    Frame();
    EXPECT_EQ(pages->actual, 0);
    EXPECT_EQ(ShownPage(), 0);
    EXPECT_FALSE(hero->InputsEnabled());
    EXPECT_TRUE(player->tuto);
}

// The older pager: three pictures, then the closing question; no returns to the third.
TEST_F(TutorialTest, OlderPagerEndsOnItsQuestion) {
    SceneObject& root = Make("Pager");
    root.SetActive(false);
    auto& pager = root.AddComponent<UI__tutorials>();
    std::vector<SceneObject*> pictures;
    for (const char* name : {"One", "Two", "Three"}) {
        pictures.push_back(&Make(name, &root));
    }
    pager.image01.Reset(pictures[0]);
    pager.image02.Reset(pictures[1]);
    pager.image03.Reset(pictures[2]);
    SceneObject& question = Make("Question", &root);
    pager.BeginGameMenu.Reset(&question);
    auto& next = Make("Next", &root).AddComponent<Button>();
    auto& previous = Make("Previous", &root).AddComponent<Button>();
    pager.BtnNext.Reset(&next);
    pager.BtnPrev.Reset(&previous);
    root.SetActive(true);
    Frame();
    auto shown = [&] {
        std::string s;
        for (SceneObject* picture : pictures) {
            s += picture->ActiveSelf() ? '1' : '0';
        }
        return s + (question.ActiveSelf() ? "?" : "") + (next.interactable ? "N" : "") +
               (previous.interactable ? "P" : "");
    };
    EXPECT_EQ(shown(), "100N");
    pager.BtnNext_press();
    EXPECT_EQ(shown(), "010NP");
    pager.BtnNext_press();
    pager.BtnNext_press();
    EXPECT_EQ(shown(), "001?");
    EXPECT_EQ(pager.pageNumber, 4);
    pager.Btn_No_Press();
    EXPECT_EQ(shown(), "001NP");
    EXPECT_EQ(pager.pageNumber, 3);
    pager.BtnPrev_press();
    pager.BtnPrev_press();
    pager.BtnPrev_press();
    EXPECT_EQ(shown(), "100N");
    EXPECT_EQ(pager.pageNumber, 1);
    pager.Btn_Yes_Press(); // no level manager here: nothing happens
}

} // namespace
} // namespace varo::test
