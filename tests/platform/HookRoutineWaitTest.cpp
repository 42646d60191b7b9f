/*
 * Checks how many frames pass between a hook starting a routine and that routine resuming, for
 * different hooks and kinds of wait. Each table row becomes one test: it puts a WaitStarter in a
 * scene, steps four frames and compares two frame numbers. The hook named in the row calls Start,
 * which notes the current frame and starts WaitOnce; that coroutine writes the second number back
 * through a pointer into the component.
 */
#include "platform/Routine.h"
#include "platform/physics/ShapeColliders.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>

namespace varo::test {
namespace {

long FrameNow() {
    return static_cast<long>(Time::Get().frameCount);
}

// The coroutine keeps copies of both arguments, but resumedAt still points at the caller's
// variable, which has to live until the wait is over.
Routine WaitOnce(WaitKind kind, long* resumedAt) {
    switch (kind) {
    case WaitKind::NextFrame:
        co_await NextFrame{};
        break;
    case WaitKind::EndOfFrame:
        co_await EndOfFrame{};
        break;
    case WaitKind::Seconds:
        co_await WaitSeconds{0.0f};
        break;
    case WaitKind::Condition:
        co_await WaitUntil{[] { return true; }};
        break;
    default:
        break;
    }
    *resumedAt = FrameNow();
}

// Starts one routine from the first call of the chosen hook, and notes the frame of that call.
class WaitStarter : public Component {
public:
    std::string hook;
    WaitKind kind = WaitKind::NextFrame;
    // -1 means not yet started; Start uses it as its once-only guard. A routine that never resumed
    // leaves resumedAt at -1 and so a negative difference, which no row expects.
    long startedAt = -1;
    long resumedAt = -1;

    void OnFirstFrame() override { Start("OnFirstFrame"); }
    void OnPhysicsStep() override { Start("OnPhysicsStep"); }
    void OnFrame() override { Start("OnFrame"); }
    void OnAfterFrame() override { Start("OnAfterFrame"); }
    void OnTriggerEnter(Collider& /*other*/) override { Start("OnTriggerEnter"); }

private:
    void Start(const char* from) {
        if (hook == from && startedAt < 0) {
            startedAt = FrameNow();
            StartRoutine(WaitOnce(kind, &resumedAt));
        }
    }
};

struct WaitCase {
    const char* name;
    const char* hook;
    WaitKind kind;
    long frames; // from the hook's frame to the one the routine resumes in
};

class HookRoutineWait : public EngineTest, public ::testing::WithParamInterface<WaitCase> {
protected:
    // One physics step per frame, so every hook runs in every frame.
    EngineConfig MakeConfig() override {
        EngineConfig config = EngineTest::MakeConfig();
        // Matches the 0.02 s physics step; with 1/60 s frames the first frame would hold no whole
        // step and OnPhysicsStep would first run in frame 2.
        config.fixedFrameTime = 0.02f;
        return config;
    }
};

TEST_P(HookRoutineWait, ResumesInTheFrameTheWaitPromises) {
    const WaitCase& c = GetParam();
    SceneObject& o = Make("Starter");
    WaitStarter& starter = o.AddComponent<WaitStarter>();
    starter.hook = c.hook;
    starter.kind = c.kind;
    // Two overlapping boxes, so a trigger enter comes in the first physics step.
    o.AddComponent<BoxCollider>().isTrigger = true;
    Make("Other").AddComponent<BoxCollider>();
    // Four frames leave room for a start in frame 1 and a wait of one frame more.
    Step(4);
    ASSERT_GE(starter.startedAt, 1);
    EXPECT_EQ(starter.resumedAt - starter.startedAt, c.frames);
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, HookRoutineWait,
    ::testing::Values(WaitCase{"NextFrameFromFirstFrame", "OnFirstFrame", WaitKind::NextFrame, 1},
                      WaitCase{"NextFrameFromPhysicsStep", "OnPhysicsStep", WaitKind::NextFrame, 1},
                      WaitCase{"NextFrameFromTriggerEnter", "OnTriggerEnter", WaitKind::NextFrame, 1},
                      WaitCase{"NextFrameFromFrame", "OnFrame", WaitKind::NextFrame, 1},
                      WaitCase{"NextFrameFromAfterFrame", "OnAfterFrame", WaitKind::NextFrame, 1},
                      WaitCase{"ZeroSecondsFromFrame", "OnFrame", WaitKind::Seconds, 1},
                      WaitCase{"ConditionFromPhysicsStep", "OnPhysicsStep", WaitKind::Condition, 1},
                      WaitCase{"EndOfFrameFromFrame", "OnFrame", WaitKind::EndOfFrame, 0},
                      WaitCase{"EndOfFrameFromAfterFrame", "OnAfterFrame", WaitKind::EndOfFrame, 0}),
    [](const auto& tp) { return std::string(tp.param.name); });

} // namespace
} // namespace varo::test
