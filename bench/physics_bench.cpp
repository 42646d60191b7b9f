#include "BenchScenes.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/physics/Body.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/ShapeColliders.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <chrono>
#include <cmath>
#include <memory>

using namespace varo;

namespace {

class TriggerCounter : public Component {
public:
    void OnTriggerEnter(Collider&) override { ++events; }
    void OnTriggerStay(Collider&) override { ++events; }
    void OnTriggerExit(Collider&) override { ++events; }
    std::uint64_t events = 0;
};

// A walled arena of 60 x 60 with `bodies` bouncing dynamic boxes (no gravity, elastic, so they
// never settle) and `triggers` trigger boxes placed by their transforms.
struct Arena {
    explicit Arena(int bodies, int triggers) : engine(Config()) {
        Log::SetQuiet(true);
        engine.Scenes().CreateScene("Bench");
        const float half = 30.0f;
        for (int side = 0; side < 4; ++side) {
            SceneObject& wall = SceneObject::Create("Wall");
            const bool vertical = side < 2;
            const float at = (side % 2 == 0 ? -1.0f : 1.0f) * (half + 0.5f);
            wall.GetTransform().SetPosition(vertical ? Vec3{at, 0, 0} : Vec3{0, at, 0});
            wall.AddComponent<BoxCollider>().size = vertical ? Vec2{1, 2 * half + 2} : Vec2{2 * half + 2, 1};
        }
        for (int i = 0; i < triggers; ++i) {
            SceneObject& zone = SceneObject::Create("Zone");
            zone.GetTransform().SetPosition({Random::Range(-half, half), Random::Range(-half, half), 0});
            auto& box = zone.AddComponent<BoxCollider>();
            box.size = {2, 2};
            box.isTrigger = true;
            counters.push_back(&zone.AddComponent<TriggerCounter>());
        }
        for (int i = 0; i < bodies; ++i) {
            SceneObject& crate = SceneObject::Create("Crate");
            const int column = i % 25;
            const int row = i / 25;
            crate.GetTransform().SetPosition({-half + 1.2f + static_cast<float>(column) * 2.3f,
                                              -half + 1.2f + static_cast<float>(row) * 2.3f, 0});
            Body& body = crate.AddComponent<Body>();
            body.gravityScale = 0.0f;
            body.linearDrag = 0.0f;
            auto& box = crate.AddComponent<BoxCollider>();
            box.size = {0.8f, 0.8f};
            box.bounciness = 1.0f;
            box.friction = 0.0f;
            const float angle = Random::Range(0.0f, 2.0f * kPi);
            body.SetVelocity({5.0f * std::cos(angle), 5.0f * std::sin(angle)});
        }
        world = &PhysicsWorld::Get();
        for (int i = 0; i < 10; ++i) {
            world->StepPhysics(engine, 0.02f);
        }
    }

    static EngineConfig Config() {
        EngineConfig config;
        config.headless = true;
        return config;
    }

    std::uint64_t Events() const {
        std::uint64_t n = 0;
        for (const TriggerCounter* c : counters) {
            n += c->events;
        }
        return n;
    }

    Engine engine;
    PhysicsWorld* world = nullptr;
    std::vector<TriggerCounter*> counters;
};

// One physics step (scene sync, Box2D step, pose write-back, pairs and events) with 500 moving
// dynamic bodies and 200 triggers.
void BM_PhysicsStep(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::uint64_t before = arena.Events();
    for (auto _ : state) {
        arena.world->StepPhysics(arena.engine, 0.02f);
    }
    state.counters["pairs"] = static_cast<double>(arena.world->Contacts().PairCount());
    state.counters["contacts"] = static_cast<double>(arena.world->Native().GetContactCount());
    state.counters["trigger_events_per_step"] = benchmark::Counter(
        static_cast<double>(arena.Events() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PhysicsStep)->Args({500, 200})->Args({100, 50})->Unit(benchmark::kMicrosecond);

// 10,000 ray casts of 20 units through the same arena (first hit, all layers).
void BM_Raycasts(benchmark::State& state) {
    Arena arena(500, 200);
    std::vector<std::pair<Vec2, Vec2>> rays;
    for (int i = 0; i < 10000; ++i) {
        const float angle = Random::Range(0.0f, 2.0f * kPi);
        rays.emplace_back(Vec2{Random::Range(-28.0f, 28.0f), Random::Range(-28.0f, 28.0f)},
                          Vec2{std::cos(angle), std::sin(angle)});
    }
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const auto& [origin, direction] : rays) {
            hits += Physics::Raycast(origin, direction, 20.0f) ? 1u : 0u;
        }
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays_per_s"] =
        benchmark::Counter(10000.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Raycasts)->Unit(benchmark::kMillisecond);

// The arena of BM_PhysicsStep built on Box2D alone (the same walls, triggers and boxes, from
// the same random numbers), stepped by b2World::Step: what the physics layer is measured
// against.
struct RawArena {
    RawArena(int bodies, int triggers) : world(b2Vec2(0.0f, -9.81f)) {
        Random::Seed(Arena::Config().randomSeed); // the numbers the arena's engine starts from
        const float half = 30.0f;
        auto addBox = [&](b2Body* body, Vec2 size, bool sensor, float density) {
            b2PolygonShape shape;
            shape.SetAsBox(size.x * 0.5f, size.y * 0.5f);
            b2FixtureDef def;
            def.shape = &shape;
            def.isSensor = sensor;
            def.density = density;
            return body->CreateFixture(&def);
        };
        for (int side = 0; side < 4; ++side) {
            const bool vertical = side < 2;
            const float at = (side % 2 == 0 ? -1.0f : 1.0f) * (half + 0.5f);
            b2BodyDef def;
            def.position = vertical ? b2Vec2(at, 0) : b2Vec2(0, at);
            addBox(world.CreateBody(&def), vertical ? Vec2{1, 2 * half + 2} : Vec2{2 * half + 2, 1}, false,
                   0.0f);
        }
        for (int i = 0; i < triggers; ++i) {
            b2BodyDef def;
            const float x = Random::Range(-half, half);
            const float y = Random::Range(-half, half);
            def.position.Set(x, y);
            addBox(world.CreateBody(&def), {2, 2}, true, 0.0f);
        }
        for (int i = 0; i < bodies; ++i) {
            const int column = i % 25;
            const int row = i / 25;
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(-half + 1.2f + static_cast<float>(column) * 2.3f,
                             -half + 1.2f + static_cast<float>(row) * 2.3f);
            def.gravityScale = 0.0f;
            b2Body* body = world.CreateBody(&def);
            b2Fixture* box = addBox(body, {0.8f, 0.8f}, false, 1.0f / 0.64f);
            box->SetRestitution(1.0f);
            box->SetFriction(0.0f);
            const float angle = Random::Range(0.0f, 2.0f * kPi);
            body->SetLinearVelocity({5.0f * std::cos(angle), 5.0f * std::sin(angle)});
        }
        for (int i = 0; i < 10; ++i) {
            Step();
        }
    }
    void Step() { world.Step(0.02f, 8, 3); }

    b2World world;
};

// Run side by side with BM_PhysicsStep/500/200.
void BM_RawBox2DStep(benchmark::State& state) {
    RawArena raw(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        raw.Step();
    }
    state.counters["contacts"] = static_cast<double>(raw.world.GetContactCount());
}
BENCHMARK(BM_RawBox2DStep)->Args({500, 200})->Args({100, 50})->Unit(benchmark::kMicrosecond);

// Both worlds at once, a step of each in turn, so the machine's load falls on both alike: the
// time is the layer's step, `raw_us` Box2D's alone and `layer_per_raw` their ratio.
void BM_PhysicsStepAgainstRaw(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    const int triggers = static_cast<int>(state.range(1));
    RawArena raw(bodies, triggers);
    Arena arena(bodies, triggers);
    using Clock = std::chrono::steady_clock;
    double layerSeconds = 0.0;
    double rawSeconds = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        arena.world->StepPhysics(arena.engine, 0.02f);
        const auto between = Clock::now();
        raw.Step();
        const auto end = Clock::now();
        const double layer = std::chrono::duration<double>(between - start).count();
        layerSeconds += layer;
        rawSeconds += std::chrono::duration<double>(end - between).count();
        state.SetIterationTime(layer);
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["raw_us"] = rawSeconds / steps * 1e6;
    state.counters["layer_per_raw"] = layerSeconds / rawSeconds;
}
BENCHMARK(BM_PhysicsStepAgainstRaw)->Args({500, 200})->UseManualTime()->Unit(benchmark::kMicrosecond);

// `count` bodiless unit boxes on a grid of 1,000 columns, 3 units apart.
void AddStaticGrid(int count) {
    for (int i = 0; i < count; ++i) {
        SceneObject& o = SceneObject::Create("Static");
        o.GetTransform().SetPosition(
            {static_cast<float>(i % 1000) * 3.0f, static_cast<float>(i / 1000) * 3.0f, 0});
        o.AddComponent<BoxCollider>().size = {1, 1};
    }
}

using BenchClock = std::chrono::steady_clock;

double SecondsSince(BenchClock::time_point start) {
    return std::chrono::duration<double>(BenchClock::now() - start).count();
}

// Adding `count` bodiless colliders and the first step that builds them, in a fresh engine.
double TimeStaticColliders(int count) {
    auto engine = std::make_unique<Engine>(Arena::Config());
    Log::SetQuiet(true);
    engine->Scenes().CreateScene("Bench");
    PhysicsWorld& world = PhysicsWorld::Get();
    const auto start = BenchClock::now();
    AddStaticGrid(count);
    world.StepPhysics(*engine, 0.02f);
    const double seconds = SecondsSince(start);
    engine.reset();
    return seconds;
}

// Colliders placed by their transforms, with no body: the cost of adding N of them and
// stepping once (they share one static Box2D body).
void BM_StaticColliders(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.SetIterationTime(TimeStaticColliders(count));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StaticColliders)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// 100,000 against 10,000, in turn: `large_per_small` at most 12.
void BM_StaticCollidersScaling(benchmark::State& state) {
    state.counters["small_ms"] = bench::TimeInTurn(state, TimeStaticColliders) * 1e3;
}
BENCHMARK(BM_StaticCollidersScaling)->Args({10000, 100000})->UseManualTime()->Unit(benchmark::kMillisecond);

// N static colliders placed by their transforms, stepped once: the scene the unload benches drop.
void PopulateColliderScene(Engine& engine, int count) {
    AddStaticGrid(count);
    PhysicsWorld::Get().StepPhysics(engine, 0.02f);
}

// A scene of N objects with a collider each, unloaded at once: the layer must let go of each
// in constant time.
void BM_UnloadColliderScene(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    bench::TimeSceneUnload(state, [count](Engine& engine) { PopulateColliderScene(engine, count); });
}
BENCHMARK(BM_UnloadColliderScene)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The same scenes at two sizes, unloaded in turn: `large_per_small` is 10 when unloading is linear.
void BM_UnloadColliderSceneInTurn(benchmark::State& state) {
    bench::TimeSceneUnloadInTurn(state, PopulateColliderScene);
}
BENCHMARK(BM_UnloadColliderSceneInTurn)
    ->Args({10000, 100000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
