/*
 * Checks the scenery helpers: sorting by depth, spawners, the glitch effect and two particle
 * helpers. Most tests build one object, set its fields, run a number of frames and compare the
 * result with a value worked out by hand. The timings assume 60 frames a second, and for the
 * spawners the first frame only starts them. Spawned objects are found again by name, so leftovers
 * have to be removed before counting anew.
 */
#include "effects/GlitchEffect.h"
#include "effects/ParticleHelpers.h"
#include "effects/SortingHelpers.h"
#include "effects/Spawners.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

TEST(DepthSorting, OrdersLandInTheLayerOfTheirBand) {
    struct Case {
        int order;
        const char* layer;
        int within;
    };
    // The second row holds the edges: 0 is still ground, -500 already Background, 500 still
    // Foreground and 501 Other. The order within a layer is counted from its band: -600 becomes
    // 600 - 500 = 100, and 200 becomes 500 - 200 = 300.
    const Case cases[] = {
        {-300, "ground", 300}, {-600, "Background", 100}, {200, "Foreground", 300}, {600, "Other", -600},
        {0, "ground", 0},      {-500, "Background", 0},   {500, "Foreground", 0},   {501, "Other", -501},
    };
    for (const Case& c : cases) {
        // The conversion rewrites its argument with the order inside the layer, so it needs a
        // variable of its own.
        int order = c.order;
        EXPECT_EQ(AutoSortingLayer::ConvertSortingOrderToLayer(order), c.layer) << c.order;
        EXPECT_EQ(order, c.within) << c.order;
    }
}

class DecorTest : public EngineTest {
protected:
    int CountNamed(const std::string& name) {
        int n = 0;
        for (const auto& root : TestScene().Roots()) {
            // Objects already marked as destroyed may still be in the tree and are not counted.
            root->Walk([&](SceneObject& o) { n += (o.Name() == name && !o.IsDestroyed()) ? 1 : 0; });
        }
        return n;
    }
};

TEST_F(DecorTest, SpritesFollowTheirDepthIntoLayersKeepingTheirOffsets) {
    SceneObject& o = Make("Prop");
    // Kept inactive until the child and the settings are in place, so that the sorting done on
    // activation takes them all in.
    o.SetActive(false);
    SpriteRenderer& own = o.AddComponent<SpriteRenderer>();
    SpriteRenderer& child = Make("Leaf", &o).AddComponent<SpriteRenderer>();
    child.sortingOrder = 2;
    AdvanceSpriteOrderByZ& sorter = o.AddComponent<AdvanceSpriteOrderByZ>();
    // The sorter has to stay on the object to follow the move further down.
    sorter.autoDestroy = false;
    o.SetActive(true);
    EXPECT_EQ(own.sortingLayerName, "ground");
    EXPECT_EQ(own.sortingOrder, 0);
    EXPECT_EQ(child.sortingOrder, 2);

    // A depth of 6 corresponds to the order -600, which is 100 in the Background layer; the child
    // keeps its offset of 2 and gets 102.
    o.GetTransform().SetPosition({0, 0, 6});
    Step();
    EXPECT_EQ(own.sortingLayerName, "Background");
    EXPECT_EQ(child.sortingLayerName, "Background");
    EXPECT_EQ(own.sortingOrder, 100);
    EXPECT_EQ(child.sortingOrder, 102);

    AdvanceSpriteOrderByZ::Order(Make("Bare"), false);
    EXPECT_EQ(log.Texts(LogLevel::Error).back(), "AdvanceSpriteOrderByZ: no sprite renderer found on Bare");
}

TEST_F(DecorTest, MeshLayersAreSetByNameOrRefused) {
    SceneObject& o = Make("Water");
    MeshSortingLayer& layer = o.AddComponent<MeshSortingLayer>();
    layer.SetByName("Ground_Fore");
    EXPECT_EQ(layer.SortingLayers, MeshSortingLayer::MyOptions::Ground_Fore);
    layer.SetByName("Sky");
    // A refused name leaves the earlier layer in place.
    EXPECT_EQ(layer.SortingLayers, MeshSortingLayer::MyOptions::Ground_Fore);
    EXPECT_EQ(log.Texts(LogLevel::Error).back(), "SortLayer 'Sky' cannot be set on object 'Water'");
}

TEST_F(DecorTest, SpawnerWaitsItsDelayThenRepeatsAtMostOnceAFrame) {
    struct Case {
        float delay;
        float every;
        int frames;
        int spawned;
    };
    // 60 frames a second: a spawn at 0.5 s, then every 0.25 s; with no delays, one a frame.
    const Case cases[] = {{0.5f, 0.25f, 25, 0}, {0.5f, 0.25f, 50, 2}, {0.0f, 0.0f, 10, 10}};
    // In the second row 50 frames are 0.83 s, enough for the spawns at 0.5 and 0.75 s but not for
    // the one at 1 s; in the first, 25 frames are 0.42 s and nothing has come yet.
    for (const Case& c : cases) {
        SceneObject& o = Make("Spawner");
        Spawner& s = o.AddComponent<Spawner>();
        s.spawnDelay = c.delay;
        s.spawnTime = c.every;
        s.enemies = {"SpawnMarker"};
        Step(c.frames + 1); // the first frame only starts it
        EXPECT_EQ(CountNamed("SpawnMarker"), c.spawned) << c.delay << " " << c.every;
        SceneObject::Destroy(&o);
        // Clears the markers so that the next row counts from zero. Walking the roots while
        // destroying them relies on the list staying unchanged until the frame below.
        for (const auto& root : TestScene().Roots()) {
            if (root->Name() == "SpawnMarker") {
                SceneObject::Destroy(root.get());
            }
        }
        Step();
    }
}

TEST_F(DecorTest, BackgroundPropsCrossAndLeaveTheSharedRandomNumbersAlone) {
    Random::Seed(1234);
    // Notes the first number after the seed, then seeds again. If the spawner drew from the shared
    // generator, the later draw would give a different number.
    const float expected = Random::Value();
    Random::Seed(1234);

    SceneObject& o = Make("Props");
    BackgroundPropSpawner& spawner = o.AddComponent<BackgroundPropSpawner>();
    spawner.backgroundProp = "SpawnMarker";
    spawner.leftSpawnPosX = -1.0f;
    spawner.rightSpawnPosX = 1.0f;
    spawner.minSpeed = spawner.maxSpeed = 60.0f; // one unit a frame: off the far edge in 3 frames
    Step(2);
    // Delays of 0: one prop a frame, never a loop that holds the frame.
    EXPECT_EQ(CountNamed("SpawnMarker"), 1);
    EXPECT_EQ(Random::Value(), expected);
    Step(10);
    // One prop comes in each frame and lasts about three, so the count settles at a few instead of
    // growing with the frames.
    EXPECT_LE(spawner.LiveProps(), 4);
    EXPECT_GE(spawner.LiveProps(), 2);
}

TEST_F(DecorTest, APropIsDestroyedPastTheFarEdgeAndTheNextDelayRunsFromItsSpawn) {
    SceneObject& o = Make("Props");
    BackgroundPropSpawner& spawner = o.AddComponent<BackgroundPropSpawner>();
    spawner.backgroundProp = "SpawnMarker";
    spawner.leftSpawnPosX = -10.0f;
    spawner.rightSpawnPosX = 10.0f;
    spawner.minTimeBetweenSpawns = spawner.maxTimeBetweenSpawns = 0.5f;
    spawner.minSpeed = spawner.maxSpeed = 30.0f; // 21 units in 0.7 s
    // One frame to start and 31 to get just past 0.5 s.
    Step(1 + 31);
    EXPECT_EQ(spawner.LiveProps(), 1); // spawned at 0.5 s
    // Now at about 1.02 s. The second prop is there because the delay runs from the first one's
    // spawn; counted from its removal it would come only after 1.7 s.
    Step(30);
    EXPECT_EQ(spawner.LiveProps(), 2); // the second, at 1 s; the first is still crossing
    // At about 1.27 s the first is gone, since 0.5 + 0.73 = 1.23, and the third is not due until
    // 1.5 s.
    Step(15);
    EXPECT_EQ(CountNamed("SpawnMarker"), 1); // the first left the far edge after about 0.73 s
}

TEST_F(DecorTest, AGlitchWithNoStrengthStaysIdleAndSilent) {
    GlitchEffect& glitch = Make("Camera").AddComponent<GlitchEffect>();
    // With the probabilities at 1, chance cannot be what keeps the effect idle; only the
    // strengths, left at their defaults, can.
    glitch.intensityProbability = glitch.flipProbability = glitch.colorProbability = 1.0f;
    for (int i = 0; i < 50; ++i) {
        EXPECT_FALSE(glitch.Advance(0.05f));
        // The fallback of -1 differs from the expected values, so a float that was never set would
        // fail the check.
        EXPECT_EQ(glitch.material.GetFloat("filterRadius", -1), 0.0f);
        EXPECT_EQ(glitch.material.GetFloat("flip_up", -1), 0.0f);
        EXPECT_EQ(glitch.material.GetFloat("flip_down", -1), 1.0f);
        EXPECT_EQ(glitch.material.GetFloat("displace", -1), 0.0f);
    }
}

TEST_F(DecorTest, AttractedParticlesReachTheTargetAsTheirLivesEnd) {
    SceneObject& target = Make("Target");
    target.GetTransform().SetPosition({4, 0, 0});
    SceneObject& o = Make("Sparks");
    ParticleSystem& system = o.AddComponent<ParticleSystem>();
    // No emission and no starting speed: the one particle is written by hand below, and only the
    // attractor can move it.
    system.emissionRate = 0.0f;
    system.startSpeed = 0.0f;
    ParticleAttractor& attractor = o.AddComponent<ParticleAttractor>();
    attractor._attractorTransform = &target;
    Step();
    Particle p;
    // Covering 4 units in a life of 2 s takes 2 units a second. After 0.1 s there are 3.8 units
    // and 1.9 s left, which is the same pace.
    p.remainingLifetime = p.startLifetime = 2.0f;
    system.WriteParticles(std::span<const Particle>(&p, 1), 1);
    Step(6); // 0.1 s: 2 units a second towards the target
    ASSERT_EQ(system.ParticleCount(), 1);
    EXPECT_NEAR(system.Particles()[0].position.x, 0.2f, 0.01f);
}

TEST_F(DecorTest, ParticlesFadeByTheHerosDistance) {
    SceneObject& hero = Make("Hero");
    // The fade is given its particle system but no hero, so the tag is what it can find him by.
    hero.SetTag("Player");
    hero.GetTransform().SetPosition({4, 0, 0});
    SceneObject& o = Make("Dust");
    ParticleSystem& system = o.AddComponent<ParticleSystem>();
    system.startColor = {1, 0.5f, 0.25f, 1};
    ParticuleTransitionDistance& fade = o.AddComponent<ParticuleTransitionDistance>();
    fade.particle = &system;
    fade.distanceMin = 2.0f;
    fade.distanceMax = 6.0f;
    fade.transition = Curve::Linear(0, 0, 1, 1);
    Step(2);
    // The hero is 4 units away, half way between 2 and 6, and the straight curve turns 0.5 into an
    // alpha of 0.5. The colour itself is not touched.
    EXPECT_FLOAT_EQ(system.startColor.a, 0.5f);
    EXPECT_FLOAT_EQ(system.startColor.g, 0.5f);

    // Equal bounds are a step at that distance, not a division by zero.
    fade.distanceMin = fade.distanceMax = 5.0f;
    Step();
    // At 4 units the hero is nearer than the step at 5, so the curve's start applies; with the
    // step at 3 below he is beyond it and gets the curve's end.
    EXPECT_FLOAT_EQ(system.startColor.a, 0.0f);
    fade.distanceMin = fade.distanceMax = 3.0f;
    Step();
    EXPECT_FLOAT_EQ(system.startColor.a, 1.0f);
}

} // namespace
} // namespace varo::test
