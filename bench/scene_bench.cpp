#include "BenchScenes.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>

using namespace varo;

namespace {

class Counter : public Component {
public:
    void OnFrame() override { ++ticks; }
    std::uint64_t ticks = 0;
};

// One frame over N objects of one component each, as a level has them, every fourth object
// hidden: what the walk reads beside the components it calls.
void BM_FrameOverObjects(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine(bench::HeadlessConfig());
    engine.Scenes().CreateScene("Bench");
    const auto count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        SceneObject& o = SceneObject::Create("Holder");
        o.AddComponent<Counter>();
    }
    // Every object is created active, so every component has had its first frame.
    while (engine.PhysicsStepCount() == 0) {
        engine.Frame();
    }
    int i = 0;
    for (const auto& o : engine.Scenes().ActiveScene()->Roots()) {
        if (i++ % 4 == 3) {
            o->SetActive(false);
        }
    }
    engine.Frame();
    for (auto _ : state) {
        engine.Frame();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FrameOverObjects)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity();

// A scene of N objects whose component runs a routine, unloaded at once: stopping each
// component's routines must not read everybody else's.
void BM_UnloadRoutineScene(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    bench::TimeSceneUnload(state, [count](Engine&) {
        for (int i = 0; i < count; ++i) {
            SceneObject::Create("Ticking").AddComponent<Counter>().InvokeRepeating([] {}, 1.0f, 1.0f);
        }
    });
}
BENCHMARK(BM_UnloadRoutineScene)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// Objects of one component each, no collider: the scene's own part of unloading, at two sizes
// in turn (`large_per_small` is 10 when it is linear).
void BM_UnloadObjectSceneInTurn(benchmark::State& state) {
    bench::TimeSceneUnloadInTurn(state, [](Engine&, int count) {
        for (int i = 0; i < count; ++i) {
            SceneObject::Create("Plain").AddComponent<Counter>();
        }
    });
}
BENCHMARK(BM_UnloadObjectSceneInTurn)->Args({10000, 100000})->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
