#pragma once

#include "platform/Engine.h"
#include "platform/Log.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace varo::bench {

// An engine that opens no window: what every scene bench runs on.
inline EngineConfig HeadlessConfig() {
    EngineConfig config;
    config.headless = true;
    return config;
}

// Times unloading, alone, a scene `populate(engine)` fills afresh for each iteration; making the
// scene and shutting the engine down are left out.
template <class Populate>
void TimeSceneUnload(benchmark::State& state, Populate populate) {
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<Engine>(HeadlessConfig());
        Log::SetQuiet(true);
        engine->Scenes().CreateScene("Bench");
        populate(*engine);
        state.ResumeTiming();
        engine->Scenes().UnloadAll();
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}

} // namespace varo::bench
