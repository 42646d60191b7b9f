#pragma once

#include "platform/Engine.h"
#include "platform/Log.h"

#include <benchmark/benchmark.h>
#include <chrono>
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

// Unloads, in turn in every iteration, a scene `populate(engine, count)` fills with
// `state.range(0)` and with `state.range(1)` objects, and reports the larger size's time over the
// smaller's as `large_per_small`: both sides share the machine's load of the moment, so the ratio
// holds where single runs move. The iteration time is the larger side's.
template <class Populate>
void TimeSceneUnloadInTurn(benchmark::State& state, Populate populate) {
    using Clock = std::chrono::steady_clock;
    const auto unload = [&](int count) {
        auto engine = std::make_unique<Engine>(HeadlessConfig());
        Log::SetQuiet(true);
        engine->Scenes().CreateScene("Bench");
        populate(*engine, count);
        const auto start = Clock::now();
        engine->Scenes().UnloadAll();
        const auto end = Clock::now();
        engine.reset();
        return std::chrono::duration<double>(end - start).count();
    };
    double smallSeconds = 0.0;
    double largeSeconds = 0.0;
    for (auto _ : state) {
        smallSeconds += unload(static_cast<int>(state.range(0)));
        const double large = unload(static_cast<int>(state.range(1)));
        largeSeconds += large;
        state.SetIterationTime(large);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["small_ms"] = smallSeconds / runs * 1e3;
    state.counters["large_per_small"] = largeSeconds / smallSeconds;
}

} // namespace varo::bench
