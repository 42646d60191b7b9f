#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneLoader.h"
#include "platform/SceneObject.h"
#include "platform/physics/ShapeColliders.h"

#include <benchmark/benchmark.h>

using namespace varo;

namespace {

EngineConfig Config() {
    EngineConfig config;
    config.dataDir = VARO_SOURCE_DATA_DIR;
    config.fixedFrameTime = 0.02f;
    return config;
}

// `zones` painted zones scattered over a 60 x 30 board; the hero's query looks at random spots.
void BM_GetPowerZoneAt(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine(Config());
    engine.Scenes().CreateScene("Bench");
    const auto zones = static_cast<int>(state.range(0));
    for (int i = 0; i < zones; ++i) {
        SceneObject& o = SceneObject::Create("Zone");
        o.GetTransform().SetPosition({Random::Range(-30.0f, 30.0f), Random::Range(-15.0f, 15.0f), 0});
        o.AddComponent<VaroPowerZone>().Radius = 1.0f;
    }
    std::vector<Vec3> spots;
    for (int i = 0; i < 256; ++i) {
        spots.push_back({Random::Range(-30.0f, 30.0f), Random::Range(-15.0f, 15.0f), 0});
    }
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(VaroPowerZone::GetPowerZoneAt(spots[next], 1.0f));
        next = (next + 1) % spots.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetPowerZoneAt)->Arg(10)->Arg(100)->Arg(1000);

// One physics step of the hero running on the ground: ground capsule test, the two wall rays,
// the ceiling check while crouched, animator parameters and sounds.
void BM_HeroPhysicsStep(benchmark::State& state) {
    Log::SetQuiet(true);
    Engine engine(Config());
    engine.Scenes().CreateScene("Bench");
    SceneObject& floor = SceneObject::Create("Floor");
    floor.SetLayer(Layers::NameToLayer("Ground"));
    floor.GetTransform().SetPosition({0, -1, 0});
    floor.AddComponent<BoxCollider>().size = {1000, 2};
    for (int i = 0; i < 40; ++i) { // some scenery for the queries to skip
        SceneObject& block = SceneObject::Create("Block");
        block.SetLayer(Layers::NameToLayer("Ground"));
        block.GetTransform().SetPosition({static_cast<float>(i) * 6.0f - 120.0f, 12, 0});
        block.AddComponent<BoxCollider>().size = {2, 2};
    }
    InstantiateOptions options;
    options.position = Vec3{0, 3.12f, 0};
    VaroHero* hero = SceneLoader::Instantiate("Hero", options)->GetComponent<VaroHero>();
    engine.RunFrames(5);
    hero->MovementSet(1.0f);
    for (auto _ : state) {
        hero->OnPhysicsStep();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeroPhysicsStep);

} // namespace
