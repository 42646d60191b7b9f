#include <benchmark/benchmark.h>

#include "framework/VaroMono.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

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
    engine.Frame(); // first-frame hooks
    for (auto _ : state) {
        engine.Frame();
    }
    state.SetComplexityN(state.range(0));
    state.counters["components"] = static_cast<double>(count);
}
BENCHMARK(BM_FrameOverComponents)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();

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
