/*
 * Plays the two cinematics through the root scene's level manager and checks how button presses
 * move them along. Launch loads the root scene, asks the manager for the cinematic and waits until
 * its Story object can be found. The tests then alternate between stepping frames until the
 * animation pauses at an item and queuing presses that type text, resume or skip. The last test
 * builds a small CinematicAnimation by hand to check indices outside its items.
 */
#include "flow/CinematicAnimation.h"

#include "flow/VaroManageLevels.h"
#include "localisation/TextPrint.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/anim/Animator.h"
#include "platform/input/InputModule.h"
#include "scripted/GameActions.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace varo::test {
namespace {

// The shipped cinematics, launched through the root scene's level manager as the map and the
// level end launch them, and driven by the player's buttons.
class CinematicTest : public EngineTest {
protected:
    // A failed ASSERT here leaves only this helper, not the test, so cin can still be null when it
    // returns. The input module added last is the one that Press feeds.
    void Launch(const std::string& name) {
        m_input = &GetEngine().AddModule(std::make_unique<InputModule>());
        ASSERT_NE(GetEngine().Scenes().LoadSceneNow("root", LoadMode::Single), nullptr);
        manager = VaroManageLevels::Single();
        ASSERT_NE(manager, nullptr);
        manager->LoadCinematic(name, 0, TransitionCamera::ETransition::None,
                               TransitionCamera::ETransition::None);
        ASSERT_TRUE(StepUntil([&] { return !manager->TransitionRunning() && Find() != nullptr; }, 600));
        EXPECT_EQ(manager->State(), VaroLevelState::Cinematics);
        cin = Find();
    }
    CinematicAnimation* Find() {
        SceneObject* o = GetEngine().Scenes().FindObject("Story");
        return o != nullptr ? o->GetComponent<CinematicAnimation>() : nullptr;
    }
    // The condition is tested before each step, so one that already holds costs no frame. It is
    // asked again at the end and should therefore have no side effects.
    bool StepUntil(const std::function<bool()>& condition, int frames) {
        for (int i = 0; i < frames && !condition(); ++i) {
            Step();
        }
        return condition();
    }
    // The press and the release each get a frame of their own, so the next call is a new press and
    // not a button still held.
    void Press(const char* button) {
        InputEvent down;
        down.type = InputEvent::Type::VirtualButton;
        down.name = button;
        down.down = true;
        m_input->Queue(down);
        Step();
        InputEvent up = down;
        up.down = false;
        m_input->Queue(up);
        Step();
    }
    TextPrint* Printer(int item) {
        return GameActions::GetComponentHierarchy<TextPrint>(
            *cin->items[static_cast<std::size_t>(item)].item.Get());
    }
    bool PausedAt(int item) {
        return StepUntil([&] { return cin->index == item && cin->isStoped; }, 900);
    }
    bool OnTheMap() {
        return StepUntil(
            [&] { return !manager->TransitionRunning() && manager->State() == VaroLevelState::WorldMap; },
            900);
    }

    VaroManageLevels* manager = nullptr;
    CinematicAnimation* cin = nullptr;

private:
    InputModule* m_input = nullptr;
};

TEST_F(CinematicTest, ClicksTypeThePagesThenResumeTheTimelineUntilTheMap) {
    for (const char* name : {"Introduction", "Ending"}) {
        SCOPED_TRACE(name);
        Launch(name);
        ASSERT_NE(cin, nullptr);
        ASSERT_EQ(cin->items.size(), 2u);
        // Sent before the first pause; the manager must not start a transition for it.
        Press("Cancel"); // nothing has appeared yet: no skip
        EXPECT_FALSE(manager->TransitionRunning());
        for (int item = 0; item < 2; ++item) {
            ASSERT_TRUE(PausedAt(item));
            TextPrint* text = Printer(item);
            ASSERT_NE(text, nullptr);
            EXPECT_TRUE(cin->items[static_cast<std::size_t>(item)].item.Get()->ActiveInHierarchy());
            Press("ClicInput"); // still typing: only the text moves on
            EXPECT_TRUE(cin->isStoped);
            int clicks = 0;
            // Short-circuiting keeps the count exact: if the third click resumes the timeline,
            // clicks stays 3. If 40 clicks are not enough, the loop ends with the animation still
            // paused and the next check fails.
            while (cin->isStoped && clicks++ < 40) {
                // Gives the text some frames to type between clicks.
                Step(10);
                Press("ClicInput");
            }
            EXPECT_FALSE(cin->isStoped);
            EXPECT_TRUE(text->end);
            EXPECT_GT(clicks, 1);
        }
        EXPECT_TRUE(OnTheMap()) << "the timeline's end loads the world map";
    }
}

TEST_F(CinematicTest, CancelSkipsToTheMapAtEveryItem) {
    for (int item = 0; item < 2; ++item) {
        SCOPED_TRACE(item);
        Launch("Introduction");
        for (int i = 0; i < item; ++i) {
            ASSERT_TRUE(PausedAt(i));
            // Resumes without any click by undoing both halves of the pause: the flag and the
            // disabled animator. For item 1 this happens once, at item 0.
            cin->isStoped = false; // let the timeline run on to the next item
            cin->an.Get()->SetEnabled(true);
        }
        ASSERT_TRUE(PausedAt(item));
        Press("Cancel");
        EXPECT_TRUE(OnTheMap());
    }
}

TEST_F(CinematicTest, AContinueOutsideTheItemsOnlyResumesTheTimeline) {
    SceneObject& o = Make("Cin");
    o.AddComponent<Animator>();
    SceneObject& shown = Make("Shown");
    CinematicAnimation& c = o.AddComponent<CinematicAnimation>();
    c.items.resize(1);
    c.items[0].item.Reset(&shown);
    c.items[0].trigger = "enable";
    // Called by hand after the items are filled in, since it is what hides them at the start.
    c.OnCreate();
    EXPECT_FALSE(shown.ActiveSelf());
    // With a single item, -1 lies just before the list and 1 just past it. Either way the click
    // must clear the pause and enable the animator without showing the item.
    for (int at : {-1, 1}) {
        c.index = at;
        c.Stop();
        c.FakeKeys("ClicInput");
        Step();
        EXPECT_FALSE(c.isStoped);
        EXPECT_TRUE(c.an.Get()->Enabled());
        EXPECT_FALSE(shown.ActiveSelf());
    }
    c.index = -1;
    c.StopAndNotify(); // the first item shows
    EXPECT_TRUE(shown.ActiveSelf());
    c.NotifyItem(); // past the last: nothing to show, nothing read
    // From -1, the two notifications have moved the index to 1, which equals the number of items.
    EXPECT_EQ(c.index, 1);
}

} // namespace
} // namespace varo::test
