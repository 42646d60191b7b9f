#include "flow/EnterLevelThroughRoot.h"
#include "platform/FrameClock.h"
#include "platform/RunTrace.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/InputModule.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderModule.h"
#include "support/EngineFixture.h"
#include "support/HeadlessRun.h"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varo::test {
namespace {

// The first level played from its screen timeline, recorded as it plays: once in a window whose
// frames come at an uneven rate, then again, headless, from the recording alone.
class ExactReplay : public EngineTest {
protected:
    EngineConfig MakeConfig() override {
        EngineConfig config = EngineTest::MakeConfig();
        config.headless = m_headless;
        return config;
    }

    struct Run {
        std::vector<std::uint64_t> frames;
        InputTimeline recorded;
    };

    // `deltas`: the window's frame times, taken in turn (empty: a headless run).
    Run Play(const InputTimeline& timeline, const std::vector<float>& deltas) {
        Engine& engine = GetEngine();
        InputModule& input = AddHeadlessRunModules(engine);
        input.Play(timeline, true);
        input.StartRecording();
        EnterLevelThroughRoot(engine.Scenes(), "W01_Level01");
        const RunTrace& trace = engine.AddModule(std::make_unique<RunTrace>());
        EXPECT_NE(engine.Scenes().LoadSceneNow(k_RootScene), nullptr);
        for (std::size_t i = 0; i < 10000 && !engine.QuitRequested(); ++i) {
            engine.Frame(deltas.empty() ? -1.0f : deltas[i % deltas.size()]);
        }
        EXPECT_TRUE(engine.QuitRequested()) << "the timeline ends the run";
        return {trace.FrameHashes(), input.Recorder()->Timeline()};
    }

    void Restart(bool headless) {
        TearDown();
        m_headless = headless;
        SetUp();
    }

    bool m_headless = false;
};

std::ptrdiff_t FirstDifference(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return ia == a.end() && ib == b.end() ? -1 : ia - a.begin();
}

TEST_F(ExactReplay, AnUnevenWindowedRunReplaysHeadlessToTheSameTrace) {
    std::string error;
    // Today's form, without frame times: it plays in a window at the window's own pace.
    const auto handWritten = InputTimeline::Load(TestDataDir() / "screen" / "W01_Level01.json", error);
    ASSERT_TRUE(handWritten) << error;
    ASSERT_TRUE(handWritten->frameTimes.empty());
    // 144, 30, 60 and 47 frames a second, a hitch of a quarter second, and one past the cut.
    const std::vector<float> uneven = {1.0f / 144, 1.0f / 30, 1.0f / 60, 1.0f / 47, 0.25f, 1.0f / 144, 0.5f};
    Restart(false);
    const Run windowed = Play(*handWritten, uneven);
    ASSERT_FALSE(windowed.frames.empty());
    const InputTimeline& recorded = windowed.recorded;
    ASSERT_EQ(recorded.frameTimes.size(), windowed.frames.size());
    EXPECT_FLOAT_EQ(recorded.frameTimes[6].delta, 1.0f / 3.0f) << "recorded as the engine took it: cut";

    // The recording goes through its file form, as `--record` then `--input` take it.
    const auto file = DataFolderPath() / "recorded.json";
    ASSERT_TRUE(recorded.Write(file, error)) << error;
    const auto reread = InputTimeline::Load(file, error);
    ASSERT_TRUE(reread) << error;
    Restart(true);
    const Run replayed = Play(*reread, {});
    EXPECT_EQ(FirstDifference(windowed.frames, replayed.frames), -1)
        << "the frame where the runs part (from 0)";

    // And at yet another window rate: the recorded times rule, not the window's.
    Restart(false);
    const Run again = Play(*reread, {1.0f / 240});
    EXPECT_EQ(FirstDifference(windowed.frames, again.frames), -1);
}

// A clock that gives its frames in turn.
class ListClock : public FrameClock {
public:
    std::vector<FrameTime> times;
    std::size_t next = 0;
    std::optional<FrameTime> NextFrameTime() override {
        return next < times.size() ? std::optional<FrameTime>(times[next++]) : std::nullopt;
    }
};

TEST_F(EngineTest, AFrameClockSetsTheFrameTimeAndItsStepsThenTheEngineClockTakesOver) {
    ListClock clock;
    // a frame twice the step that ran one, an empty frame that ran one, one that ran none
    clock.times = {{0.04f, 1}, {0.0f, 1}, {0.02f, 0}};
    Engine& engine = GetEngine();
    engine.SetFrameClock(&clock);
    const std::int64_t start = engine.PhysicsStepCount();
    struct Expect {
        float delta;
        int steps;
    };
    const std::array<Expect, 4> expected = {{{0.04f, 1}, {0.0f, 1}, {0.02f, 0}, {1.0f / 60, 1}}};
    for (const Expect& e : expected) {
        engine.Frame();
        EXPECT_FLOAT_EQ(engine.LastFrameTime().delta, e.delta);
        EXPECT_EQ(engine.LastFrameTime().steps, e.steps);
    }
    EXPECT_EQ(engine.PhysicsStepCount() - start, 3);
    engine.SetFrameClock(nullptr);
}

} // namespace
} // namespace varo::test
