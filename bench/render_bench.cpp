/*
 * Times whole engine frames of a crowded scene with Google Benchmark. The function builds an
 * engine with an off-screen renderer, one camera and the objects to draw, runs one frame untimed,
 * and then measures repeated calls to Engine::Frame. The camera projection and the thread setting
 * come from the two benchmark arguments, whose product gives four runs.
 */
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/render/SpriteRenderer.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace varo;

// 2,000 sprites and 10,000 particles on a 1280 x 720 off-screen surface: the busiest board the
// game should draw. One iteration is one frame (simulation and drawing). The second argument is
// the number of drawing threads (0: one per core), so one run shows both side by side.
void BM_RenderBusyFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    EngineConfig config;
    config.dataDir = VARO_SOURCE_DATA_DIR;
    Engine engine(config);
    engine.Scenes().CreateScene("Bench");
    auto& render =
        engine.AddModule(std::make_unique<RenderModule>(std::make_unique<OffscreenBackend>(1280, 720)));
    const bool perspective = state.range(0) != 0;
    // With 0 the module keeps its own thread count, and the label at the end reads the count back
    // from the module.
    if (state.range(1) > 0) {
        render.SetDrawThreads(static_cast<int>(state.range(1)));
    }

    SceneObject& cam = SceneObject::Create("Camera");
    cam.SetTag("MainCamera");
    cam.GetTransform().SetPosition({0, 0, -12});
    Camera& camera = cam.AddComponent<Camera>();
    camera.orthographic = !perspective;
    camera.orthographicSize = 6.0f;
    camera.fieldOfView = 55.0f;

    const ShapeKind shapes[] = {ShapeKind::Rectangle, ShapeKind::RoundedRectangle, ShapeKind::Circle};
    for (int i = 0; i < 2000; ++i) {
        SceneObject& o = SceneObject::Create("Sprite");
        o.GetTransform().SetPosition(
            {Random::Range(-10.0f, 10.0f), Random::Range(-6.0f, 6.0f), Random::Range(0.0f, 4.0f)});
        SpriteRenderer& s = o.AddComponent<SpriteRenderer>();
        // The different divisors mix shape, alpha and sorting order: sprite 8 is a Circle (8 % 3 =
        // 2), has alpha 0.6 (8 % 4 = 0) and sorting order 1 (8 % 7).
        s.shape = shapes[i % 3];
        s.size = {Random::Range(0.2f, 0.8f), Random::Range(0.2f, 0.8f)};
        s.color = {Random::Value(), Random::Value(), Random::Value(), i % 4 == 0 ? 0.6f : 1.0f};
        s.sortingOrder = i % 7;
    }
    for (int i = 0; i < 10; ++i) {
        SceneObject& o = SceneObject::Create("Particles");
        // Spaces the ten emitters 2 units apart, from x = -9 to x = 9.
        o.GetTransform().SetPosition({static_cast<float>(i) * 2.0f - 9.0f, -3.0f, 0.0f});
        ParticleSystem& ps = o.AddComponent<ParticleSystem>();
        ps.particleCap = 1000;
        ps.emissionRate = 2000.0f;
        ps.startLifetime = 3.0f;
        ps.startSpeed = 2.0f;
        ps.startSize = 0.08f;
        ps.shape = EmissionShape::Circle;
        ps.gravity = {0.0f, 0.5f, 0.0f};
        ps.Play();
        // Asks for the full cap at once, so the load need not build up from the emission rate.
        ps.Emit(1000);
    }
    // Keeps the work of the first frame out of the timing.
    engine.Frame();
    for (auto _ : state) {
        engine.Frame();
        benchmark::DoNotOptimize(render.LastFrame().Data());
    }
    state.SetLabel(std::string(perspective ? "perspective camera, " : "orthographic camera, ") +
                   std::to_string(render.DrawThreads()) + " threads");
}
// Wall-clock time is used because drawing can run on several threads, and the main thread's CPU
// time would miss their work.
BENCHMARK(BM_RenderBusyFrame)
    ->ArgNames({"perspective", "threads"})
    ->ArgsProduct({{0, 1}, {1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
