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

// Times `time(count)` for `state.range(0)` and `state.range(1)` in turn in every iteration and
// reports the larger size's time over the smaller's as `large_per_small`: both sides share the
// machine's load of the moment, so the ratio holds where single runs move. The iteration time is
// the larger side's; returns the smaller side's mean, in seconds.
template <class Time>
double TimeInTurn(benchmark::State& state, Time time) {
    double smallSeconds = 0.0;
    double largeSeconds = 0.0;
    for (auto _ : state) {
        smallSeconds += time(static_cast<int>(state.range(0)));
        const double large = time(static_cast<int>(state.range(1)));
        largeSeconds += large;
        state.SetIterationTime(large);
    }
    state.counters["large_per_small"] = largeSeconds / smallSeconds;
    return smallSeconds / static_cast<double>(state.iterations());
}

// Unloads, in turn (see TimeInTurn), a scene `populate(engine, count)` fills with each size;
// making the scene and shutting the engine down are left out.
template <class Populate>
void TimeSceneUnloadInTurn(benchmark::State& state, Populate populate) {
    using Clock = std::chrono::steady_clock;
    const double small = TimeInTurn(state, [&](int count) {
        auto engine = std::make_unique<Engine>(HeadlessConfig());
        Log::SetQuiet(true);
        engine->Scenes().CreateScene("Bench");
        populate(*engine, count);
        const auto start = Clock::now();
        engine->Scenes().UnloadAll();
        const auto end = Clock::now();
        engine.reset();
        return std::chrono::duration<double>(end - start).count();
    });
    state.counters["small_ms"] = small * 1e3;
}

} // namespace varo::bench
