/*
 * Covers the life of coroutine routines owned by a component: starting, waiting, nesting, stopping
 * and failing. A test writes a coroutine lambda, hands its result to StartRoutine, steps the
 * engine at 1/60 s a frame, and then looks at a trace, a counter or a frame number. The first Step
 * is frame 1, and a routine started before it runs up to its first wait inside StartRoutine.
 * LiveCount is used to show that ended or stopped routines are really dropped.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/Routine.h"
#include "support/EngineFixture.h"

namespace varo::test {
namespace {

class Host : public Component {};

class Routines : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        host = &Make("Host").AddComponent<Host>();
    }
    long Frame() const { return static_cast<long>(Time::Get().frameCount); }
    Host* host = nullptr;
    std::vector<std::string> trace;
};

TEST_F(Routines, RunAtOnceUpToTheFirstWait) {
    // The captures live in the lambda object, not in the coroutine, so r needs a name and must
    // outlive the last resume. Calling a temporary lambda here would leave the captured pointer
    // dangling after the first wait. The same holds for the other capturing routines below.
    auto r = [this]() -> Routine {
        trace.push_back("start");
        co_await NextFrame{};
        trace.push_back("frame " + std::to_string(Frame()));
    };
    host->StartRoutine(r());
    EXPECT_EQ(trace, (std::vector<std::string>{"start"}));
    Step(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "frame 1"}));
}

TEST_F(Routines, WaitsOfEveryKind) {
    struct Case {
        const char* name;
        std::function<Routine(std::vector<long>&)> make;
        std::vector<long> frames; // frames at which the routine resumed
    };
    auto frame = [] { return static_cast<long>(Time::Get().frameCount); };
    const std::vector<Case> cases = {
        // 1/60 s frames: game time passes 0.04 s on frame 3.
        {"seconds", [&](std::vector<long>& out) -> Routine {
             co_await WaitSeconds{0.04f};
             out.push_back(frame());
         }, {3}},
        {"zero seconds still waits a frame", [&](std::vector<long>& out) -> Routine {
             co_await WaitSeconds{0.0f};
             out.push_back(frame());
         }, {1}},
        {"end of frame resumes in the same frame", [&](std::vector<long>& out) -> Routine {
             co_await EndOfFrame{};
             out.push_back(frame());
             // Asked for at the end of frame 1, so it cannot be met before the end of frame 2.
             co_await EndOfFrame{};
             out.push_back(frame());
         }, {1, 2}},
        {"physics step", [&](std::vector<long>& out) -> Routine {
             co_await NextPhysicsStep{};
             out.push_back(frame()); // frame 1 holds no whole 0.02 s step, frame 2 does
         }, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<long> resumed;
        // Wraps the case in a second routine, so each wait is tested from a nested routine; c and
        // resumed outlive its waits because Step(6) runs inside the same pass.
        auto routine = [&c, &resumed]() -> Routine { co_await c.make(resumed); };
        host->StartRoutine(routine());
        Step(6);
        EXPECT_EQ(resumed, c.frames);
        // A fresh engine for the next case.
        TearDown();
        // SetUp replaces host too and restarts the frame count that the expected numbers rest on.
        // The last pass leaves a live engine for the teardown gtest runs itself.
        SetUp();
    }
}

TEST_F(Routines, WaitUntilChecksFromTheNextFrame) {
    bool ready = true;
    long resumedAt = -1;
    auto r = [&]() -> Routine {
        co_await WaitUntil{[&] { return ready; }};
        resumedAt = Frame();
    };
    host->StartRoutine(r());
    EXPECT_EQ(resumedAt, -1);
    Step();
    EXPECT_EQ(resumedAt, 1);
}

TEST_F(Routines, TimeScaleZeroFreezesGameTimeWaits) {
    bool done = false;
    auto r = [&]() -> Routine {
        co_await WaitSeconds{0.1f};
        done = true;
    };
    host->StartRoutine(r());
    GetEngine().GetTime().timeScale = 0.0f;
    // A full second of unscaled time, ten times the wait, adds no game time; the 7 frames further
    // down add 0.117 s and pass it.
    Step(60);
    EXPECT_FALSE(done);
    GetEngine().GetTime().timeScale = 1.0f;
    Step(7);
    EXPECT_TRUE(done);
}

TEST_F(Routines, NestedRoutinesRunInsideTheirCaller) {
    auto inner = [this]() -> Routine {
        trace.push_back("inner start");
        co_await NextFrame{};
        trace.push_back("inner end");
    };
    auto outer = [&]() -> Routine {
        trace.push_back("outer start");
        co_await inner();
        trace.push_back("outer end");
    };
    host->StartRoutine(outer());
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"outer start", "inner start", "inner end", "outer end"}));
    EXPECT_EQ(GetEngine().Routines().LiveCount(), 0u);
}

TEST_F(Routines, StopOneStopAllAndStopWithTheOwner) {
    int ticks = 0;
    auto ticker = [&]() -> Routine {
        while (true) {
            co_await NextFrame{};
            ++ticks;
        }
    };
    RoutineHandle a = host->StartRoutine(ticker());
    host->StartRoutine(ticker());
    Step();
    EXPECT_EQ(ticks, 2);
    host->StopRoutine(a);
    Step();
    EXPECT_EQ(ticks, 3);
    host->SetEnabled(false);
    Step();
    EXPECT_EQ(ticks, 3) << "disabling the owner stops its routines";
    host->SetEnabled(true);
    // Enabling again does not bring back the stopped ticker, so this is the only one running. The
    // deferred Destroy lets it tick once more, from 3 to 4, in the first of the three frames.
    host->StartRoutine(ticker());
    SceneObject::Destroy(&host->Object());
    Step(3);
    EXPECT_EQ(ticks, 4) << "destroying the owner stops them when the destruction takes effect";
    EXPECT_EQ(GetEngine().Routines().LiveCount(), 0u);
}

TEST_F(Routines, ARoutineMayStopItsOwnRoutines) {
    int after = 0;
    auto r = [&]() -> Routine {
        co_await NextFrame{};
        host->StopAllRoutines();
        ++after; // runs to the next wait, then the frame is freed
        co_await NextFrame{};
        ++after;
    };
    host->StartRoutine(r());
    Step(3);
    EXPECT_EQ(after, 1);
}

TEST_F(Routines, InactiveComponentCannotStartARoutine) {
    host->SetEnabled(false);
    auto r = []() -> Routine { co_return; };
    EXPECT_FALSE(host->StartRoutine(r()));
}

TEST_F(Routines, ExceptionEndsTheRoutineWithAnError) {
    auto r = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("bad step");
    };
    host->StartRoutine(r());
    Step(2);
    EXPECT_TRUE(log.Contains("Exception in routine of Host: bad step", LogLevel::Error));
    EXPECT_EQ(GetEngine().Routines().LiveCount(), 0u);
}

TEST_F(Routines, InvokeRepeatingCallsEveryPeriod) {
    int calls = 0;
    host->InvokeRepeating([&] { ++calls; }, 0.1f, 0.1f);
    Step(60); // one second
    // Calls fall due at 0.1 s, 0.2 s and so on; the tenth at 1.0 s lands on the last frame, where
    // rounding decides.
    EXPECT_GE(calls, 9);
    EXPECT_LE(calls, 10);
}

// Stopping a component's routines reads its own list: it must hold every routine still
// running (some of them started after others ended and were dropped) and nobody else's, and
// a component made where a freed one was starts with none.
TEST_F(Routines, StoppingOneOwnerLeavesTheOthersRunning) {
    int ticks[3] = {};
    auto ticker = [&](int which) -> Routine {
        while (true) {
            co_await NextFrame{};
            ++ticks[which];
        }
    };
    auto brief = []() -> Routine { co_await NextFrame{}; };
    Host& other = Make("Other").AddComponent<Host>();
    host->StartRoutine(brief());
    host->StartRoutine(ticker(0));
    other.StartRoutine(ticker(1));
    Step(2); // the brief one ends and is dropped
    host->StartRoutine(ticker(0));
    // ticks[0] is 2 from the first ticker; both stop before the new one ever ticks, while ticks[1]
    // goes on from 2 to 3.
    host->StopAllRoutines();
    Step();
    EXPECT_EQ(ticks[0], 2) << "both of the host's tickers stopped";
    EXPECT_EQ(ticks[1], 3);
    // Immediate, so that the Host is gone before the next one is made and its address can be used
    // again.
    SceneObject::DestroyImmediate(&other.Object());
    Host& next = Make("Next").AddComponent<Host>();
    next.StartRoutine(ticker(2));
    Step();
    EXPECT_EQ(ticks[1], 3) << "the freed owner's routine went with it";
    EXPECT_EQ(ticks[2], 1);
    EXPECT_EQ(GetEngine().Routines().LiveCount(), 1u);
}

} // namespace
} // namespace varo::test
