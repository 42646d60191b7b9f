#include "boards/VaroBoard.h"
#include "boards/VaroPainter2.h"
#include "flow/VaroManageLevels.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/files/DataFolder.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <stdexcept>

using namespace varo;

namespace {

constexpr const char* kLevel = "W01_Level01";

EngineConfig Config() {
    EngineConfig config;
    config.dataDir = VARO_SOURCE_DATA_DIR;
    return config;
}

// The root scene with the first level next to it, the way the level manager leaves them.
void EnterLevel(Engine& engine) {
    SceneManager& scenes = engine.Scenes();
    scenes.LoadSceneNow("root", LoadMode::Single);
    Scene* level = scenes.LoadSceneNow(kLevel, LoadMode::Additive);
    if (level == nullptr || VaroManageLevels::Single() == nullptr) {
        throw std::runtime_error("the root scene or the first level did not load");
    }
    scenes.SetActiveScene(level);
    engine.RunFrames(5);
}

// The board is up and the player may paint: what both ways of retrying wait for.
bool ReadyToPaint() {
    const VaroPainter2* painter = VaroPainter2::Single();
    return VaroBoard::GetCurrent() != nullptr && painter != nullptr && painter->IsPaintActive();
}

// Frames until the board is ready to paint (none when it already is).
void RunUntilReadyToPaint(Engine& engine) {
    for (int frames = 0; !ReadyToPaint(); ++frames) {
        if (frames == 600) {
            throw std::runtime_error("the board never became ready to paint");
        }
        engine.Frame();
    }
}

// A retry after a death: the level reset in place, its board ready to paint again.
void RetryInPlace(Engine& engine) {
    VaroManageLevels::Single()->ReloadCurrentLevel();
    RunUntilReadyToPaint(engine);
}

// What a retry would cost by loading the level scene again from its file: unloading it (at the
// end of a frame), reading and building it, and the frames until its board is ready to paint.
void ReloadFromFile(Engine& engine) {
    SceneManager& scenes = engine.Scenes();
    scenes.UnloadSceneAsync(kLevel);
    engine.RunFrames(1); // the unload happens at the end of this frame
    scenes.SetActiveScene(scenes.LoadSceneNow(kLevel, LoadMode::Additive));
    RunUntilReadyToPaint(engine);
}

// After either, the board plays on the same way; those frames are not timed.
constexpr int kFramesAfterRetry = 2;

// The in-place retry and the reload, alternated in one run on one engine, each timed for what
// the player waits for: from the retry until the board is ready to paint again. The frames both
// then run alike are left out. The counters give each one's mean time and how many retries one
// reload costs.
void BM_RetryInPlaceAgainstReload(benchmark::State& state) {
    Log::SetQuiet(true);
    Log::SetEcho(false);
    Engine engine(Config());
    // Saves and preferences of the root scene's save store stay out of the user's folder.
    const auto folder = std::filesystem::temp_directory_path() / "varo_flow_bench";
    DataFolder::SetOverride(folder);
    EnterLevel(engine);

    using Clock = std::chrono::steady_clock;
    Clock::duration retry{};
    Clock::duration reload{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        RetryInPlace(engine);
        const auto t1 = Clock::now();
        engine.RunFrames(kFramesAfterRetry);
        const auto t2 = Clock::now();
        ReloadFromFile(engine);
        const auto t3 = Clock::now();
        engine.RunFrames(kFramesAfterRetry);
        retry += t1 - t0;
        reload += t3 - t2;
    }
    if (VaroBoard::GetCurrent() == nullptr) {
        state.SkipWithError("no board is current after the runs");
        return;
    }
    const auto n = static_cast<double>(state.iterations());
    const double retryMs = std::chrono::duration<double, std::milli>(retry).count() / n;
    const double reloadMs = std::chrono::duration<double, std::milli>(reload).count() / n;
    state.counters["retry_ms"] = retryMs;
    state.counters["reload_ms"] = reloadMs;
    state.counters["reload_per_retry"] = retryMs > 0.0 ? reloadMs / retryMs : 0.0;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_RetryInPlaceAgainstReload)->Unit(benchmark::kMillisecond);

} // namespace
