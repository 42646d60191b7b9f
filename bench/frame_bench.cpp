#include "BenchScenes.h"
#include "framework/VaroMono.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>

using namespace varo;

namespace {

class Ticker : public Component {
public:
    void OnFrame() override { ++ticks; }
    std::uint64_t ticks = 0;
};

class ResettableCrate : public VaroMono {
protected:
    void Setup() override { hits = 0; }
    void Pause() override {}
    void UnPause() override {}

private:
    int hits = 0;
};

EngineConfig BenchConfig() {
    EngineConfig config;
    config.headless = true;
    return config;
}

// An engine with N live components that have a frame hook (100 per object), past the frames
// that settle its schedules: the first frame runs the first-frame hooks, and the hook lists
// drop the classes without a hook on the first walk of each (the physics walk waits for a step).
class TickerScene {
public:
    explicit TickerScene(int count) : m_engine(BenchConfig()) {
        Log::SetQuiet(true);
        m_engine.Scenes().CreateScene("Bench");
        for (int i = 0; i < count; i += 100) {
            SceneObject& o = SceneObject::Create("Holder");
            for (int j = 0; j < 100 && i + j < count; ++j) {
                o.AddComponent<Ticker>();
            }
        }
        while (m_engine.PhysicsStepCount() == 0) {
            m_engine.Frame();
        }
        m_engine.Frame();
        m_ticksBefore = Ticks();
        m_count = static_cast<std::uint64_t>(count);
    }

    Engine& GetEngine() { return m_engine; }

    // Whether every frame since the settling called every hook exactly once.
    bool CalledEveryHook(std::uint64_t frames) { return Ticks() - m_ticksBefore == frames * m_count; }

private:
    std::uint64_t Ticks() {
        std::uint64_t ticks = 0;
        for (const auto& o : m_engine.Scenes().ActiveScene()->Roots()) {
            for (const auto& c : o->Components()) {
                ticks += static_cast<const Ticker&>(*c).ticks;
            }
        }
        return ticks;
    }

    Engine m_engine;
    std::uint64_t m_ticksBefore = 0;
    std::uint64_t m_count = 0;
};

// One frame over N live components that have a frame hook.
void BM_FrameOverComponents(benchmark::State& state) {
    TickerScene scene(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        scene.GetEngine().Frame();
    }
    if (!scene.CalledEveryHook(static_cast<std::uint64_t>(state.iterations()))) {
        state.SkipWithError("a frame missed some hooks");
    }
    state.SetComplexityN(state.range(0));
    state.counters["components"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_FrameOverComponents)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

// Frames over `state.range(0)` and `state.range(1)` components in turn, each iteration building
// both scenes afresh: `large_per_small` is the larger side's time a frame over the smaller's,
// both measured under the machine's load of the moment (10 when the walk is linear). The
// iteration time is one frame of the larger side.
void BM_FrameOverComponentsInTurn(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kFrames = 50;
    const auto timeFrames = [&](int count) {
        TickerScene scene(count);
        const auto start = Clock::now();
        for (int i = 0; i < kFrames; ++i) {
            scene.GetEngine().Frame();
        }
        const auto end = Clock::now();
        if (!scene.CalledEveryHook(kFrames)) {
            state.SkipWithError("a frame missed some hooks");
        }
        return std::chrono::duration<double>(end - start).count() / kFrames;
    };
    state.counters["small_us"] = bench::TimeInTurn(state, timeFrames) * 1e6;
}
BENCHMARK(BM_FrameOverComponentsInTurn)
    ->Args({10000, 100000})
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// VaroMono::LevelReset over 1,000 registered level components.
void BM_LevelReset(benchmark::State& state) {
    Log::SetQuiet(true);
    Log::SetEcho(false);
    Engine engine(BenchConfig());
    engine.Scenes().CreateScene("Bench");
    for (int i = 0; i < 1000; ++i) {
        SceneObject::Create("Crate").AddComponent<ResettableCrate>();
    }
    for (auto _ : state) {
        VaroMono::LevelReset();
    }
    Log::SetEcho(true);
}
BENCHMARK(BM_LevelReset)->Unit(benchmark::kMicrosecond);

} // namespace
