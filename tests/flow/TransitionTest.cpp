/*
 * Drives the screen transition through its static Intro and Outro calls and checks the triggers,
 * callbacks and pictures that come out. A routine has two halves: Intro sets triggers and waits
 * for NotifyEndIntro, then the end callback runs and the routine waits, covered, for Outro. The
 * first fixture uses an animator without transitions, so the tests read the raw triggers and call
 * NotifyEndIntro themselves. The second loads the root scene, where the real animations must send
 * that notification within a bounded number of frames.
 */
#include "flow/FlowFixture.h"
#include "flow/TransitionCamera.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/render/Camera.h"
#include "platform/render/Image.h"
#include "platform/render/RenderModule.h"
#include "support/EngineFixture.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace varo::test {
namespace {

using ETransition = TransitionCamera::ETransition;

// TakeTriggers reports in this order, whatever order the triggers were set in, so expected lists
// have to follow it.
const char* const kTriggers[] = {"IN", "OUT", "Cloud", "matrix", "fade", "dead"};

// The effect on an object whose animator only records triggers (no transitions use them up).
class TransitionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Json doc = Json::parse(
            R"({"parameters": [{"name": "IN", "type": "trigger"}, {"name": "OUT", "type": "trigger"},
            {"name": "Cloud", "type": "trigger"}, {"name": "matrix", "type": "trigger"},
            {"name": "fade", "type": "trigger"}, {"name": "dead", "type": "trigger"}],
            "states": [{"name": "Idle"}]})");
        std::vector<LoadProblem> controllerProblems;
        // The single state has no transitions, so a trigger stays set until TakeTriggers resets
        // it.
        auto controller = AnimatorController::FromJson(doc, "triggers", controllerProblems);
        ASSERT_TRUE(controllerProblems.empty());
        SceneObject& o = Make("Transition");
        animator = &o.AddComponent<Animator>();
        animator->SetController(controller);
        effect = &o.AddComponent<TransitionCamera>();
    }
    // The triggers set since the last call, which clears them.
    std::vector<std::string> TakeTriggers() {
        std::vector<std::string> set;
        for (const char* name : kTriggers) {
            // Reading a trigger as a bool leaves it set, so it is reset by hand. Without that the
            // next call would report it again.
            if (animator->GetBool(name)) {
                set.emplace_back(name);
                animator->ResetTrigger(name);
            }
        }
        return set;
    }
    Animator* animator = nullptr;
    TransitionCamera* effect = nullptr;
};

using Triggers = std::vector<std::string>;

TEST_F(TransitionTest, EachKindIsGivenAfterInOrOutAndTheRoutineWaitsForTheAnimation) {
    const ETransition kinds[] = {ETransition::Cloud, ETransition::matrix, ETransition::fade,
                                 ETransition::dead};
    for (ETransition in : kinds) {
        // The out kind always differs from the in kind, so a routine that reused the in kind for
        // its second half would fail. For dead itself the partner has to be Cloud.
        const ETransition out = in == ETransition::dead ? ETransition::Cloud : ETransition::dead;
        int ended = 0;
        TransitionCamera::Intro(in, [&] { ++ended; });
        EXPECT_EQ(TakeTriggers(), (Triggers{"IN", std::string(TransitionCamera::TriggerName(in))}));
        Step(5);
        EXPECT_EQ(ended, 0) << "the in part lasts until its animation says so";
        // The Idle state has no animation to report its end, so the test does it. The callback
        // count is checked after one more frame.
        effect->NotifyEndIntro();
        Step();
        EXPECT_EQ(ended, 1);
        EXPECT_TRUE(effect->IsRunning()); // covered, waiting for the out part
        // The covered state does not time out: three frames pass without a new trigger, and only
        // then does Outro release the routine.
        Step(3);
        EXPECT_TRUE(TakeTriggers().empty());
        TransitionCamera::Outro(out);
        Step();
        EXPECT_EQ(TakeTriggers(), (Triggers{"OUT", std::string(TransitionCamera::TriggerName(out))}));
        EXPECT_FALSE(effect->IsRunning());
        EXPECT_EQ(ended, 1);
    }
}

TEST_F(TransitionTest, NoneKindsUseTheDefaultsAndOtherwiseSwapTheTriggers) {
    // Intro(None) falls back to transitionIN and Outro(None) to transitionOUT_default. The two are
    // set to different kinds so that a mix-up shows in the triggers.
    effect->transitionIN = ETransition::matrix;
    effect->transitionOUT_default = ETransition::fade;
    TransitionCamera::Intro(ETransition::None, [] {});
    EXPECT_EQ(effect->InKind(), ETransition::matrix);
    EXPECT_EQ(TakeTriggers(), (Triggers{"IN", "matrix"}));
    effect->NotifyEndIntro();
    Step();
    TransitionCamera::Outro(ETransition::None);
    Step();
    EXPECT_EQ(TakeTriggers(), (Triggers{"OUT", "fade"}));

    // Without defaults, an "in" part of kind None passes at once and only says "OUT"; an "out"
    // part of kind None only says "IN".
    effect->transitionIN = ETransition::None;
    effect->transitionOUT_default = ETransition::None;
    bool ended = false;
    TransitionCamera::Intro(ETransition::None, [&] { ended = true; });
    // No frame has passed since Intro, so the callback must have run inside the call itself,
    // without a NotifyEndIntro.
    EXPECT_TRUE(ended);
    EXPECT_EQ(TakeTriggers(), Triggers{"OUT"});
    TransitionCamera::Outro(ETransition::None);
    Step();
    EXPECT_EQ(TakeTriggers(), Triggers{"IN"});
    EXPECT_FALSE(effect->IsRunning());
}

TEST_F(TransitionTest, OutroWithoutARunningRoutineDoesNothing) {
    TransitionCamera::Outro(ETransition::dead);
    Step();
    EXPECT_TRUE(TakeTriggers().empty());
    // The ignored request is not stored either, so its kind cannot turn up in a later routine.
    EXPECT_EQ(effect->OutKind(), ETransition::None);
}

TEST_F(TransitionTest, ANewIntroRestartsTheRoutineWithItsOwnEnd) {
    int first = 0;
    int second = 0;
    TransitionCamera::Intro(ETransition::fade, [&] { ++first; });
    TransitionCamera::Intro(ETransition::dead, [&] { ++second; });
    // Both Intro calls come before this read. IN was set twice but is one trigger, and fade is
    // still set because nothing used it up.
    EXPECT_EQ(TakeTriggers(), (Triggers{"IN", "fade", "dead"}));
    effect->NotifyEndIntro();
    Step(2);
    // The replaced callback is dropped, not run early or late. One notification ends just the
    // second routine.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(TransitionCamera::instance(), effect);
    EXPECT_EQ(effect->animator(), animator);
}

// The shipped root scene: its effect plays the shipped transition animations.
class TransitionShippedTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        render = &GetEngine().AddModule(
            std::make_unique<RenderModule>(std::make_unique<OffscreenBackend>(160, 90)));
        ASSERT_NE(GetEngine().Scenes().LoadSceneNow("root", LoadMode::Single), nullptr);
        effect = TransitionCamera::instance();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use effect
        // and rig without checking them.
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(effect->animator(), nullptr);
        rig = &effect->Object();
        Step(); // the root scene's first frame
    }
    std::vector<std::string> ShownGroups() {
        std::vector<std::string> shown;
        for (const char* group : {"Fade", "Clouds", "Matrix", "Dead"}) {
            // The result of FindChild is used directly, so the rig must have a child for each of
            // these four names.
            if (rig->FindChild(group)->ActiveSelf()) {
                shown.emplace_back(group);
            }
        }
        return shown;
    }
    // The transition camera's picture, as the mean colour and the share of pixels drawn on.
    struct Look {
        std::array<double, 3> mean{};
        double covered = 0.0;
    };
    Look Picture() {
        Image frame(render->LastFrame().Width(), render->LastFrame().Height());
        render->DrawCamera(*rig->GetComponent<Camera>(), frame);
        Look look;
        // Each pixel adds its value divided by n, so the sums are already means. A frame of 160 by
        // 90 has n = 14400.
        const double n = static_cast<double>(frame.Width() * frame.Height());
        for (int y = 0; y < frame.Height(); ++y) {
            for (int x = 0; x < frame.Width(); ++x) {
                const Pixel p = frame.At(x, y);
                look.mean[0] += PixelR(p) / n;
                look.mean[1] += PixelG(p) / n;
                look.mean[2] += PixelB(p) / n;
                // A pixel counts when it is nearly opaque, so a half transparent cover does not
                // pass as covering.
                look.covered += PixelA(p) > 250 ? 1.0 / n : 0.0;
            }
        }
        return look;
    }
    RenderModule* render = nullptr;
    TransitionCamera* effect = nullptr;
    SceneObject* rig = nullptr;
};

TEST_F(TransitionShippedTest, EveryKindCoversTheScreenItsOwnWayAndUncoversIt) {
    struct Case {
        ETransition kind;
        const char* group;
    };
    const Case cases[] = {{ETransition::Cloud, "Clouds"},
                          {ETransition::matrix, "Matrix"},
                          {ETransition::fade, "Fade"},
                          {ETransition::dead, "Dead"}};
    std::vector<Look> looks;
    for (const Case& c : cases) {
        bool covered = false;
        TransitionCamera::Intro(c.kind, [&] { covered = true; });
        int frames = 0;
        // The frame limit turns an animation that never notifies into a failed assertion instead
        // of an endless loop.
        while (!covered && frames < 120) {
            Step();
            ++frames;
        }
        ASSERT_TRUE(covered) << c.group << ": its in animation must end with NotifyEndIntro";
        EXPECT_EQ(ShownGroups(), std::vector<std::string>{c.group});
        // The picture has to be taken between the callback and Outro, while the cover is complete.
        looks.push_back(Picture());
        // With 14400 pixels this allows fewer than 144 that are not opaque.
        EXPECT_GT(looks.back().covered, 0.99) << c.group << " leaves part of the screen uncovered";

        TransitionCamera::Outro(c.kind);
        frames = 0;
        while (!ShownGroups().empty() && frames < 120) {
            Step();
            ++frames;
        }
        EXPECT_TRUE(ShownGroups().empty()) << c.group << " stays on screen after its out part";
        // Back in Clear, the animator starts the next kind from the same state as the first.
        EXPECT_EQ(effect->animator()->CurrentStateName(), "Clear");
    }
    // Each kind looks different: their covered pictures differ clearly in colour.
    for (std::size_t a = 0; a < looks.size(); ++a) {
        for (std::size_t b = a + 1; b < looks.size(); ++b) {
            double distance = 0.0;
            for (int ch = 0; ch < 3; ++ch) {
                // Sums the absolute differences of the three channels. Means of (10, 10, 10) and
                // (25, 20, 15) give 15 + 10 + 5 = 30, which is just not enough.
                distance += std::abs(looks[a].mean[ch] - looks[b].mean[ch]);
            }
            EXPECT_GT(distance, 30.0) << cases[a].group << " and " << cases[b].group << " look alike";
        }
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 0u);
}

TEST_F(TransitionShippedTest, AQuickDeathCoversFasterAndNoneKindsUncoverAtOnce) {
    // Runs one complete dead transition and returns the frames its in part took. It also removes
    // the cover, so the next run starts from a clear screen.
    auto framesToCover = [&](bool quick) {
        if (quick) {
            // Set before Intro, so that the trigger is already there when the in part starts.
            effect->animator()->SetTrigger("quick");
        }
        bool covered = false;
        TransitionCamera::Intro(ETransition::dead, [&] { covered = true; });
        int frames = 0;
        while (!covered && frames < 120) {
            Step();
            ++frames;
        }
        // An "out" part of kind None ("IN" alone) takes the cover off at once.
        effect->transitionOUT_default = ETransition::None;
        TransitionCamera::Outro(ETransition::None);
        Step(3);
        EXPECT_TRUE(ShownGroups().empty());
        return frames;
    };
    // The slow run goes first, so the quick trigger cannot influence it.
    const int slow = framesToCover(false);
    const int quick = framesToCover(true);
    // A quick cover of 10 frames needs a slow one of at least 31.
    EXPECT_LT(quick * 3, slow);
}

} // namespace
} // namespace varo::test
