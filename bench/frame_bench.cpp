#include "framework/VaroMono.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

#include <benchmark/benchmark.h>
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

// One frame over N live components that have a frame hook (100 per object).
void BM_FrameOverComponents(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine(BenchConfig());
    engine.Scenes().CreateScene("Bench");
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; i += 100) {
        SceneObject& o = SceneObject::Create("Holder");
        for (int j = 0; j < 100 && i + j < count; ++j) {
            o.AddComponent<Ticker>();
        }
    }
    // Untimed: the first frame runs the first-frame hooks, and the hook lists drop the classes
    // without a hook on the first walk of each (the physics walk waits for a step).
    while (engine.PhysicsStepCount() == 0) {
        engine.Frame();
    }
    engine.Frame();
    std::uint64_t before = 0;
    for (const auto& o : engine.Scenes().ActiveScene()->Roots()) {
        for (const auto& c : o->Components()) {
            before += static_cast<const Ticker&>(*c).ticks;
        }
    }
    for (auto _ : state) {
        engine.Frame();
    }
    std::uint64_t after = 0;
    for (const auto& o : engine.Scenes().ActiveScene()->Roots()) {
        for (const auto& c : o->Components()) {
            after += static_cast<const Ticker&>(*c).ticks;
        }
    }
    // Every timed frame called every hook once.
    if (after - before !=
        static_cast<std::uint64_t>(state.iterations()) * static_cast<std::uint64_t>(count)) {
        state.SkipWithError("a frame missed some hooks");
    }
    state.SetComplexityN(state.range(0));
    state.counters["components"] = static_cast<double>(count);
}
BENCHMARK(BM_FrameOverComponents)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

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
