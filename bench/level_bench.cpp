#include "flow/EnterLevelThroughRoot.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/audio/AudioDevice.h"
#include "platform/files/DataFolder.h"
#include "platform/input/InputModule.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

using namespace varo;

namespace {

constexpr const char* kLevel = "W01_Level01";

EngineConfig Config() {
    EngineConfig config;
    config.dataDir = VARO_SOURCE_DATA_DIR;
    return config;
}

// The modules a headless `varo --scene W01_Level01` run adds, in their order, with nothing
// captured: frames nobody looks at.
void AddHeadlessModules(Engine& engine) {
    engine.AddModule(std::make_unique<InputModule>());
    RenderModule& render =
        engine.AddModule(std::make_unique<RenderModule>(std::make_unique<OffscreenBackend>(1280, 720)));
    render.SetWorldDrawn(false);
    render.SetInterfaceDrawn(false);
    engine.AddModule(std::make_unique<AudioModule>(std::make_unique<SilentAudioDevice>()));
}

// Every object holding a canvas or an event system, at once: the level without its interface.
void RemoveInterface(Engine& engine) {
    std::vector<SceneObject*> doomed;
    SceneManager& scenes = engine.Scenes();
    for (std::size_t s = 0; s < scenes.SceneCount(); ++s) {
        for (const auto& root : scenes.SceneAt(s)->Roots()) {
            root->Walk([&](SceneObject& o) {
                if (o.GetComponent<Canvas>() != nullptr || o.GetComponent<EventSystem>() != nullptr) {
                    doomed.push_back(&o);
                }
            });
        }
    }
    for (SceneObject* o : doomed) {
        SceneObject::Destroy(o);
    }
    engine.RunFrames(1);
}

// One frame of the first level, entered through the root scene as `varo --scene` does, once
// the level has settled. Arg 1 removes the interface first: the two side by side give what the
// interface costs a frame.
void BM_LevelFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Log::SetEcho(false);
    const auto folder = std::filesystem::temp_directory_path() / "varo_level_bench";
    DataFolder::SetOverride(folder);
    {
        Engine engine(Config());
        AddHeadlessModules(engine);
        EnterLevelThroughRoot(engine.Scenes(), kLevel);
        engine.Scenes().LoadSceneNow(k_RootScene);
        engine.RunFrames(120);
        if (state.range(0) == 1) {
            RemoveInterface(engine);
        }
        const std::uint64_t layoutsBefore = Canvas::LayoutRuns();
        for (auto _ : state) {
            engine.Frame();
        }
        // A settled level lays nothing out again: a figure above 0 means a canvas changes.
        state.counters["layouts"] = benchmark::Counter(
            static_cast<double>(Canvas::LayoutRuns() - layoutsBefore), benchmark::Counter::kAvgIterations);
        state.SetLabel(state.range(0) == 1 ? "interface removed" : "with its interface");
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_LevelFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// From nothing to the first level's first frame: the engine, the root scene, the level's
// scene and the frames until the level is running (the way `varo --scene` starts).
void BM_StartUpToLevelFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Log::SetEcho(false);
    const auto folder = std::filesystem::temp_directory_path() / "varo_level_bench";
    DataFolder::SetOverride(folder);
    for (auto _ : state) {
        auto engine = std::make_unique<Engine>(Config());
        AddHeadlessModules(*engine);
        EnterLevelThroughRoot(engine->Scenes(), kLevel);
        engine->Scenes().LoadSceneNow(k_RootScene);
        // The root scene's level manager loads the level asynchronously: until it is there.
        int frames = 0;
        while (engine->Scenes().GetSceneByName(kLevel) == nullptr && frames < 600) {
            engine->Frame();
            ++frames;
        }
        engine->Frame();
        state.PauseTiming(); // tearing the engine down is not start-up
        engine.reset();
        state.ResumeTiming();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_StartUpToLevelFrame)->Unit(benchmark::kMillisecond);

} // namespace
