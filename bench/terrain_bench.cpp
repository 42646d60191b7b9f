#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/render/RenderModule.h"
#include "platform/terrain/PathTerrain.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

using namespace varo;

namespace {

// One frame of the first level's first board, dressed (path-terrain ground, backdrop, props,
// chasm), drawn on a 1280 x 720 off-screen surface: simulation and drawing.
void BM_DressedBoardFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    EngineConfig config;
    config.dataDir = VARO_SOURCE_DATA_DIR;
    Engine engine(config);
    engine.AddModule(std::make_unique<RenderModule>(std::make_unique<OffscreenBackend>(1280, 720)));
    SceneManager& scenes = engine.Scenes();
    scenes.LoadSceneNow("root", LoadMode::Single);
    Scene* level = scenes.LoadSceneNow("W01_Level01", LoadMode::Additive);
    if (level == nullptr) {
        throw std::runtime_error("the first level did not load");
    }
    scenes.SetActiveScene(level);
    engine.RunFrames(120); // past the entry transition, the camera at the board's paint view
    for (auto _ : state) {
        engine.Frame();
    }
}
BENCHMARK(BM_DressedBoardFrame)->Unit(benchmark::kMillisecond);

// Building a smooth terrain of `range(0)` points (outline, triangles, tiled fill, strips).
void BM_TerrainRebuild(benchmark::State& state) {
    Log::SetQuiet(true);
    EngineConfig config;
    config.dataDir = VARO_SOURCE_DATA_DIR;
    Engine engine(config);
    engine.Scenes().CreateScene("Bench");
    PathTerrain& terrain = SceneObject::Create("Hills").AddComponent<PathTerrain>();
    terrain.terrainMaterial = TerrainMaterialHandle("Wind_Ground");
    terrain.path.smooth = true;
    const int n = static_cast<int>(state.range(0));
    terrain.path.points.push_back({60.0f, -10.0f});
    terrain.path.points.push_back({-60.0f, -10.0f});
    for (int i = 0; i < n - 2; ++i) {
        const float x = -60.0f + 120.0f * static_cast<float>(i) / static_cast<float>(n - 3);
        terrain.path.points.push_back({x, 2.0f * std::sin(x * 0.3f)});
    }
    if (!terrain.Rebuild()) {
        throw std::runtime_error("the bench terrain cannot be built: " + terrain.Problem());
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(terrain.Rebuild());
    }
}
BENCHMARK(BM_TerrainRebuild)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

} // namespace
