/*
 * Pins down when each component hook runs: on creation, activation, frame stepping, disabling,
 * destruction and quitting. Many tests attach HookRecorders that share the fixture's journal,
 * clear it after setup, step the engine and compare the entries in exact order. Frame tests rely
 * on headless frames of 1/60 s against physics steps of 0.02 s, so the number of frames already
 * run decides whether a physics hook is expected. Refs are used to look at objects after
 * destruction, when plain references are no longer valid.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/HookRecorder.h"
#include "platform/Ref.h"
#include "support/EngineFixture.h"

namespace varo::test {
namespace {

using Journal = std::vector<std::string>;

class Lifecycle : public EngineTest {
protected:
    HookRecorder& Add(SceneObject& o, const std::string& name) {
        return o.AddComponent<HookRecorder>(&journal, name);
    }
    // Recorders hold its address, so it must outlive every hook they can still get.
    Journal journal;
};

TEST_F(Lifecycle, FrameRunsHooksInTheDocumentedOrder) {
    SceneObject& o = Make("A");
    Add(o, "a");
    EXPECT_EQ(journal, (Journal{"a:OnCreate", "a:OnEnable"}));
    journal.clear();
    // 1/60 s frames and 0.02 s physics steps: the first frame holds no whole step.
    Step();
    EXPECT_EQ(journal, (Journal{"a:OnFirstFrame", "a:OnFrame", "a:OnAfterFrame"}));
    journal.clear();
    // Two frames make 0.0333 s: one whole step is taken and 0.0133 s stays for later.
    Step();
    EXPECT_EQ(journal, (Journal{"a:OnPhysicsStep", "a:OnFrame", "a:OnAfterFrame"}));
}

TEST_F(Lifecycle, FirstFrameHookPrecedesTheFirstPhysicsStep) {
    GetEngine().GetTime().fixedDeltaTime = 0.005f; // several physics steps in every frame
    SceneObject& o = Make("A");
    Add(o, "a");
    journal.clear();
    Step();
    ASSERT_GE(journal.size(), 3u);
    EXPECT_EQ(journal[0], "a:OnFirstFrame");
    EXPECT_EQ(journal[1], "a:OnPhysicsStep");
}

TEST_F(Lifecycle, ExecutionOrderThenCreationOrder) {
    SceneObject& o = Make("A");
    Add(o, "first");
    Add(o, "second");
    Step();
    journal.clear();
    Step();
    // Each hook goes round all components before the next hook begins; the two have the same type
    // and run in the order they were added.
    EXPECT_EQ(journal, (Journal{"first:OnPhysicsStep", "second:OnPhysicsStep", "first:OnFrame", "second:OnFrame",
                                "first:OnAfterFrame", "second:OnAfterFrame"}));
}

TEST_F(Lifecycle, ObjectCreatedInactiveIsCreatedWhenFirstActivated) {
    SceneObject& parent = Make("Parent");
    parent.SetActive(false);
    SceneObject& child = Make("Child", &parent);
    Add(child, "c");
    EXPECT_TRUE(journal.empty());
    Step(2);
    EXPECT_TRUE(journal.empty()) << "no hook reaches an inactive object";
    // Activating the parent reaches the child inside this call; no frame is needed for OnCreate
    // and OnEnable, while OnFirstFrame waits for the next Step.
    parent.SetActive(true);
    EXPECT_EQ(journal, (Journal{"c:OnCreate", "c:OnEnable"}));
    journal.clear();
    Step();
    EXPECT_EQ(journal.front(), "c:OnFirstFrame");
}

TEST_F(Lifecycle, DisableAndReEnableRunTheHooksAgain) {
    SceneObject& o = Make("A");
    HookRecorder& r = Add(o, "a");
    Step();
    journal.clear();
    r.SetEnabled(false);
    Step();
    r.SetEnabled(true);
    o.SetActive(false);
    o.SetActive(true);
    EXPECT_EQ(journal, (Journal{"a:OnDisable", "a:OnEnable", "a:OnDisable", "a:OnEnable"}));
    journal.clear();
    // Third frame: 0.0133 s left from the second plus 0.0167 s gives 0.03 s, so one physics step
    // is due.
    Step();
    EXPECT_EQ(journal, (Journal{"a:OnPhysicsStep", "a:OnFrame", "a:OnAfterFrame"})) << "no second first frame";
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
    SceneObject& o = Make("A");
    SceneObject& child = Make("B", &o);
    Add(o, "a");
    Add(child, "b");
    Ref<SceneObject> handle(&o);
    Ref<SceneObject> childHandle(&child);
    Step();
    journal.clear();
    // Destroy marks the object and its child at once, but the removal waits for a frame to end.
    // From the next Step on, o and child dangle and only the handles may be used.
    SceneObject::Destroy(&o);
    SceneObject::Destroy(&o); // twice is harmless
    EXPECT_TRUE(handle) << "still there until the frame ends";
    EXPECT_TRUE(o.IsDestroyed());
    EXPECT_TRUE(child.IsDestroyed());
    Step();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childHandle);
    EXPECT_TRUE(handle.IsStale());
    // Every OnDisable comes before any OnDestroy, parent before child.
    EXPECT_EQ(journal, (Journal{"a:OnDisable", "b:OnDisable", "a:OnDestroy", "b:OnDestroy"}))
        << "a destroyed object gets no more frame hooks";
    EXPECT_EQ(TestScene().ObjectCount(), 0u);
}

TEST_F(Lifecycle, DestroyAfterADelayAndImmediately) {
    SceneObject& later = Make("Later");
    SceneObject& now = Make("Now");
    Ref<SceneObject> laterHandle(&later);
    Ref<SceneObject> nowHandle(&now);
    SceneObject::Destroy(&later, 0.1f);
    SceneObject::DestroyImmediate(&now);
    EXPECT_FALSE(nowHandle);
    // Five frames stay under the 0.1 s delay and seven (0.117 s) pass it; the sixth lands on 0.1 s
    // itself, where rounding would decide.
    Step(5); // 0.083 s
    EXPECT_TRUE(laterHandle);
    Step(2);
    EXPECT_FALSE(laterHandle);
}

TEST_F(Lifecycle, DestroyingAComponentKeepsTheObject) {
    SceneObject& o = Make("A");
    HookRecorder& r = Add(o, "a");
    Ref<HookRecorder> handle(&r);
    SceneObject::Destroy(&r);
    EXPECT_EQ(o.GetComponent<HookRecorder>(), nullptr) << "a component being destroyed is not found";
    Step();
    EXPECT_FALSE(handle);
    EXPECT_TRUE(o.Components().empty());
}

class Throwing : public Component {
public:
    void OnFrame() override {
        // Counted before the throw, so 2 after two frames shows that a throwing component is still
        // called again.
        ++frames;
        throw std::runtime_error("boom");
    }
    int frames = 0;
};

TEST_F(Lifecycle, AnExceptionInAHookIsLoggedAndEndsOnlyThatStep) {
    SceneObject& o = Make("A");
    Throwing& t = o.AddComponent<Throwing>();
    Add(o, "after");
    Step(2);
    EXPECT_EQ(t.frames, 2);
    EXPECT_TRUE(log.Contains("Exception in Throwing.OnFrame: boom", LogLevel::Error));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "after:OnFrame"), 2) << "later components still run";
}

TEST_F(Lifecycle, ComponentAddedDuringAFrameStartsOnTheNextFrame) {
    struct Spawner : Component {
        Journal* journal = nullptr;
        bool spawned = false;
        void OnFrame() override {
            if (!spawned) {
                spawned = true;
                Object().AddComponent<HookRecorder>(journal, "late");
            }
        }
    };
    SceneObject& o = Make("A");
    o.AddComponent<Spawner>().journal = &journal;
    Step();
    EXPECT_EQ(journal, (Journal{"late:OnCreate", "late:OnEnable"}));
    journal.clear();
    Step();
    EXPECT_EQ(journal.front(), "late:OnFirstFrame");
}

TEST_F(Lifecycle, TimeFollowsTheScaleAndHeadlessFramesAreFixed) {
    Time& time = GetEngine().GetTime();
    Step(60);
    // 60 frames of 1/60 s make 1 s, or 50 physics steps of 0.02 s. The next 30 add 0.5 s to
    // unscaledTime alone.
    EXPECT_NEAR(time.time, 1.0, 1e-6);
    EXPECT_EQ(GetEngine().PhysicsStepCount(), 50);
    time.timeScale = 0.0f;
    Step(30);
    EXPECT_NEAR(time.time, 1.0, 1e-6);
    EXPECT_NEAR(time.unscaledTime, 1.5, 1e-6);
    EXPECT_EQ(GetEngine().PhysicsStepCount(), 50) << "no physics while time is frozen";
}

TEST_F(Lifecycle, QuitHookReachesEveryLiveComponent) {
    struct Quitter : Component {
        int* count = nullptr;
        void OnQuit() override { ++*count; }
    };
    int count = 0;
    Make("A").AddComponent<Quitter>().count = &count;
    Make("B").AddComponent<Quitter>().count = &count;
    GetEngine().Quit();
    // A second Quit changes nothing: two components give 2, not 4.
    GetEngine().Quit();
    EXPECT_EQ(count, 2);
}

} // namespace
} // namespace varo::test
