/*
 * Checks how a particle system emits, ages, moves and removes its particles. Most tests advance
 * time by calling Simulate themselves, so counts follow from rate times seconds; the last one runs
 * engine frames to cover the automatic start. Stopping ends emission only, and a system counts as
 * playing until its last particle has died.
 */
#include "platform/TypeRegistry.h"
#include "platform/particles/ParticleSystem.h"
#include "support/EngineFixture.h"

#include <cmath>

namespace varo::test {
namespace {

class ParticleLife : public EngineTest {
protected:
    ParticleSystem& MakeSystem(Vec3 at = {}) {
        SceneObject& o = Make("Sparks");
        o.GetTransform().SetPosition(at);
        ParticleSystem& ps = o.AddComponent<ParticleSystem>();
        ps.emissionRate = 10.0f;
        ps.startLifetime = 1.0f;
        return ps;
    }
};

TEST_F(ParticleLife, EmitsAtItsRateAndParticlesDieAfterTheirLifetime) {
    ParticleSystem& ps = MakeSystem();
    EXPECT_FALSE(ps.IsPlaying());
    ps.Play();
    // 0.55 s at 10 a second makes 5.5 particles due, so 5 exist; by 1.05 s 10.5 are due, so 10.
    // The odd half keeps the counts clear of rounding at a whole number.
    ps.Simulate(0.55f);
    EXPECT_EQ(ps.ParticleCount(), 5);
    ps.Simulate(0.5f);
    EXPECT_EQ(ps.ParticleCount(), 10);
    ps.Stop();
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_FALSE(ps.IsEmitting());
    ps.Simulate(0.5f); // the first five reach their lifetime
    EXPECT_EQ(ps.ParticleCount(), 5);
    ps.Simulate(0.6f);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying()); // stopped and empty
}

TEST_F(ParticleLife, CapBurstClearAndDuration) {
    ParticleSystem& ps = MakeSystem();
    ps.particleCap = 4;
    ps.burstCount = 3;
    ps.Play();
    EXPECT_EQ(ps.ParticleCount(), 3);
    // Nine more are due by now, but the burst of 3 leaves room for one under the cap. No particle
    // has reached its 1 s lifetime, so the cap alone holds the count at 4.
    ps.Simulate(0.9f);
    EXPECT_EQ(ps.ParticleCount(), 4);
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_TRUE(ps.IsEmitting());

    ParticleSystem& once = MakeSystem();
    once.looping = false;
    once.duration = 0.5f;
    once.Play();
    // 30 steps of 0.05 s make 1.5 s: 0.5 s of emission, then the 1 s that the last particles need
    // to die.
    for (int i = 0; i < 30; ++i) {
        once.Simulate(0.05f);
    }
    EXPECT_FALSE(once.IsEmitting());
    EXPECT_FALSE(once.IsPlaying());
    once.Play();
    once.Simulate(0.3f);
    EXPECT_EQ(once.ParticleCount(), 3); // a new play starts the duration again
}

TEST_F(ParticleLife, MultipliersAndGravity) {
    ParticleSystem& ps = MakeSystem();
    ps.startSpeed = 2.0f;
    ps.startSpeedMultiplier = 3.0f;
    ps.startLifetimeMultiplier = 2.0f;
    ps.gravity = {0.0f, -10.0f, 0.0f};
    ps.Emit(1);
    ASSERT_EQ(ps.ParticleCount(), 1);
    // A copy, because Simulate changes the system's own particle and the checks below compare
    // against the starting velocity.
    const Particle p = ps.Particles()[0];
    EXPECT_FLOAT_EQ(p.startLifetime, 2.0f);
    EXPECT_NEAR(p.velocity.Length(), 6.0f, 1e-4f);
    ps.Simulate(0.5f);
    EXPECT_NEAR(ps.Particles()[0].velocity.y - p.velocity.y, -5.0f, 1e-4f);
    EXPECT_NEAR(ps.Particles()[0].remainingLifetime, 1.5f, 1e-5f);
}

// The checks are plain function pointers, so their lambdas cannot capture. They compare velocity
// with 0.999 without normalising it, which relies on the default start speed being 1.
struct ShapeCase {
    const char* name;
    EmissionShape shape;
    float rotation;
    // true when the emitted particle (relative to the emitter) is where the shape puts it
    bool (*fits)(Vec3 offset, Vec3 velocity);
};

TEST_F(ParticleLife, EmissionShapeTable) {
    const ShapeCase cases[] = {
        {"point: at the centre", EmissionShape::Point, 0,
         [](Vec3 o, Vec3 v) { return o.Length() < 1e-5f && std::abs(v.Length() - 1.0f) < 1e-4f; }},
        {"circle: inside, outwards", EmissionShape::Circle, 0,
         [](Vec3 o, Vec3 v) {
             // Close to the centre the outward direction is ill-defined, so it is only checked
             // from 1e-3 outwards.
             return o.Length() <= 2.0f + 1e-4f &&
                    (o.Length() < 1e-3f || Vec3::Dot(o.Normalized(), v) > 0.999f);
         }},
        {"box: inside, upwards", EmissionShape::Box, 0,
         [](Vec3 o, Vec3 v) { return std::abs(o.x) <= 2.0f && std::abs(o.y) <= 1.0f && v.y > 0.999f; }},
        {"edge: on the segment, upwards", EmissionShape::Edge, 0,
         [](Vec3 o, Vec3 v) { return std::abs(o.y) < 1e-5f && std::abs(o.x) <= 2.0f && v.y > 0.999f; }},
        {"edge turned a quarter: along y, leftwards", EmissionShape::Edge, 90,
         [](Vec3 o, Vec3 v) { return std::abs(o.x) < 1e-4f && std::abs(o.y) <= 2.0f && v.x < -0.999f; }},
    };
    for (const ShapeCase& c : cases) {
        ParticleSystem& ps = MakeSystem({10, 5, 0});
        ps.shape = c.shape;
        // The circle is checked against the radius and the box against half the size, 2 by 1; the
        // edge's reach of 2 agrees with either.
        ps.shapeRadius = 2.0f;
        ps.shapeSize = {4.0f, 2.0f, 0.0f};
        ps.shapeRotation = c.rotation;
        // The cap must allow the whole batch, or the count check below would fail.
        ps.particleCap = 200;
        ps.Emit(200);
        ASSERT_EQ(ps.ParticleCount(), 200) << c.name;
        int misfits = 0;
        for (const Particle& p : ps.Particles()) {
            misfits += c.fits(p.position - Vec3(10, 5, 0), p.velocity) ? 0 : 1;
        }
        EXPECT_EQ(misfits, 0) << c.name;
    }
}

TEST_F(ParticleLife, PlaysFromItsFirstFrameUnlessToldOtherwise) {
    ParticleSystem& ps = Make("Smoke").AddComponent<ParticleSystem>();
    ps.emissionRate = 30.0f;
    // Longer than the run, so no particle dies and the count equals what was emitted.
    ps.startLifetime = 10.0f;
    ParticleSystem& stopped = Make("Quiet").AddComponent<ParticleSystem>();
    // Called before the first frame, this cancels the automatic start.
    stopped.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    Step(61); // the first frame starts them, the next 60 run one second
    EXPECT_TRUE(ps.IsPlaying());
    EXPECT_FALSE(stopped.IsPlaying());
    EXPECT_NEAR(ps.ParticleCount(), 30, 1);
    CallOperation(ps, "Clear");
    EXPECT_EQ(ps.ParticleCount(), 0);
}

} // namespace
} // namespace varo::test
