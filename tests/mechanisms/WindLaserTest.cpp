/*
 * Checks the level's hazards by setting their public fields, stepping frames of 0.02 s and reading
 * their state: wind zones with their streaks and windmill, the laser, the explosion and the
 * breakable wall. Wind and laser run on clocks of their own, so the tests change durations or
 * curves first and then call LevelReset, which starts the clock over and lets the frame counts
 * that follow be read as seconds. The explosion and wall tests use the bare fixture and look at
 * what happens to an object within reach.
 */
#include "effects/VaroFx.h"
#include "mechanisms/BreakCollider.h"
#include "mechanisms/Laser.h"
#include "mechanisms/MechanismFixture.h"
#include "mechanisms/RotateWindMill.h"
#include "mechanisms/VaroWind.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/particles/ParticleSystem.h"
#include "weapons/BulletNotices.h"
#include "weapons/EnemyRole.h"
#include "weapons/VaroExplosion.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

// ---- Wind

class WindTest : public MechanismFixture {
protected:
    // The curve is set to a constant 1, so the zone blows at full strength all the time unless a
    // test gives it another cycle.
    VaroWind& Zone(Vec2 at, float degrees = 0.0f) {
        SceneObject& o = Place("WindZone", at);
        o.GetTransform().SetRotation(Quat::Euler(0.0f, 0.0f, degrees));
        VaroWind* w = o.GetComponent<VaroWind>();
        EXPECT_NE(w, nullptr);
        w->m_CycleAmplitudeRatio = Curve::Constant(1.0f);
        return *w;
    }
    static long Listed(const VaroWind& w) {
        return std::count(VaroWind::GetAll().begin(), VaroWind::GetAll().end(), &w);
    }
};

TEST_F(WindTest, ForceFollowsTheZonesRightAndTheCycle) {
    // Turned by 90 degrees, the zone's right (1, 0) becomes (0, 1), so a magnitude of 10 gives the
    // force (0, 10).
    VaroWind& w = Zone({0.0f, 20.0f}, 90.0f);
    w.m_Magnitude = 10.0f;
    Step();
    EXPECT_NEAR(w.m_CurWorldForce.x, 0.0f, 1e-4f);
    EXPECT_NEAR(w.m_CurWorldForce.y, 10.0f, 1e-4f);

    // Calm on the first half of a 5 s cycle, blowing on the second.
    w.m_CycleDuration = 5.0f;
    // The keys at 0.499 and 0.5 make a near-vertical step: of 5 s, the calm lasts to 2.495 s and
    // the full wind begins at 2.5 s. The checks at 2.4 s and 2.6 s lie on either side of it.
    w.m_CycleAmplitudeRatio = Curve({{0.0f, 0.0f}, {0.499f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}});
    VaroMono::LevelReset();
    Step(120); // 2.4 s
    EXPECT_FALSE(w.wind);
    EXPECT_EQ(w.m_CurWorldForce.y, 0.0f);
    Step(10); // 2.6 s
    EXPECT_TRUE(w.wind);
    EXPECT_GT(VaroFx::GroupSystems(w.m_Fx.Get()).front()->ParticleCount(), 0);
    Step(127); // 5.14 s: the next cycle's calm
    EXPECT_FALSE(w.wind);
    EXPECT_EQ(VaroFx::GroupSystems(w.m_Fx.Get()).front()->ParticleCount(), 0) << "cleared";

    // A pause holds the cycle where it is.
    VaroMono::LevelReset();
    Step(50); // 1 s
    VaroMono::LevelPause(true);
    Step(500);
    VaroMono::LevelPause(false);
    Step(70); // 2.4 s into the cycle
    EXPECT_FALSE(w.wind);
    Step(10);
    EXPECT_TRUE(w.wind);
}

TEST_F(WindTest, RegistersOnceAcrossRetriesAndLeavesWhenDestroyed) {
    VaroWind& w = Zone({0.0f, 20.0f});
    // Each retry sets the zone up again, which must not list it a second time.
    VaroMono::LevelReset();
    VaroMono::LevelReset();
    EXPECT_EQ(Listed(w), 1);
    // Only the address is kept, to be compared with the list's entries; it is not dereferenced
    // after the zone is destroyed.
    const VaroWind* gone = &w;
    SceneObject::Destroy(&w.Object());
    Step();
    EXPECT_EQ(std::count(VaroWind::GetAll().begin(), VaroWind::GetAll().end(), gone), 0);
}

TEST_F(WindTest, AZoneOffTheWindLayerIsMovedWithAWarning) {
    SceneObject& o = Make("Gust");
    o.AddComponent<BoxCollider>().isTrigger = true;
    o.AddComponent<VaroWind>();
    // No Step is needed before this check: adding the component to an active object already
    // corrects the layer and logs the warning.
    EXPECT_EQ(o.Layer(), Layers::NameToLayer("Wind"));
    EXPECT_TRUE(log.Contains("Warning: Gust layer isn't wind", LogLevel::Warning));
}

TEST_F(WindTest, ParticlesLiveJustLongEnoughToCrossTheBox) {
    SceneObject& o = Make("Box");
    auto& box = o.AddComponent<BoxCollider>();
    box.size = {8.0f, 2.0f};
    auto& ps = o.AddComponent<ParticleSystem>();
    // These are the base values each strength is applied to, so they are set before the data takes
    // the system. Strengths do not build on one another: after 0.5 and 0.05, strength 1 gives 40
    // again.
    ps.startSpeedMultiplier = 2.0f;
    ps.emissionRate = 40.0f;
    WindDataParticles data(&box);
    data.SetParticles({&ps});
    // The speed becomes 2 * 0.5 = 1, so crossing the 8 units takes 8 s. At full strength 40 a
    // second living 4 s make 160 streaks; here 10 a second living 8 s make 80.
    data.SetCurrent(0.5f);
    EXPECT_FLOAT_EQ(ps.startSpeedMultiplier, 1.0f);
    EXPECT_FLOAT_EQ(ps.startLifetimeMultiplier, 8.0f);
    // Half the strength, a quarter of the streaks: half as many alive at once.
    EXPECT_FLOAT_EQ(ps.emissionRate, 10.0f);
    // At speed 0.1 the crossing would take 80 s, so the lifetime stops at its cap.
    data.SetCurrent(0.05f);
    EXPECT_FLOAT_EQ(ps.startLifetimeMultiplier, WindDataParticles::maxLifetime);
    data.SetCurrent(1.0f);
    EXPECT_FLOAT_EQ(ps.emissionRate, 40.0f) << "strength 1 restores the recorded rate";
    EXPECT_THROW(WindDataParticles(nullptr), std::invalid_argument);
}

TEST_F(WindTest, PushesTheHeroUnlessHeavy) {
    VaroHero& hero = StandingHero();
    VaroWind& w = Zone({0.0f, 1.0f});
    w.m_Magnitude = 4.0f;
    Step(25);
    EXPECT_EQ(w.m_AppliedHero.Get(), &hero);
    const float x0 = hero.GetTransform().Position().x;
    Step(25);
    EXPECT_GT(hero.GetTransform().Position().x - x0, 1.0f) << "blown right";

    HoldHeavy(hero);
    // Ten frames let the power take hold and the earlier push die down before the position is
    // taken.
    Step(10);
    const float x1 = hero.GetTransform().Position().x;
    Step(25);
    EXPECT_NEAR(hero.GetTransform().Position().x, x1, 0.05f) << "heavy stands in the wind";
    ReleaseAction();
}

TEST_F(WindTest, PushesGrenadesAndForgetsEndedBodies) {
    VaroWind& w = Zone({0.0f, 20.0f});
    w.m_Magnitude = 5.0f;
    SceneObject& g = Make("Grenade");
    g.SetTag("VaroGrenadeBullet");
    g.GetTransform().SetPosition({0.0f, 20.0f, 0.0f});
    auto& body = g.AddComponent<Body>();
    // Without gravity the body stays at the zone's height, and the wind alone gives it speed.
    body.gravityScale = 0.0f;
    g.AddComponent<CircleCollider>().SetRadius(0.2f);
    Step(25);
    ASSERT_TRUE(w.IsApplied(&body));
    EXPECT_GT(body.Velocity().x, 0.5f);
    // The notice alone makes the zone drop the body, though its object still exists. Removing it
    // again then returns false, as does removing null.
    BulletNotices::BodyEnded().Publish(&body);
    EXPECT_FALSE(w.IsApplied(&body));
    EXPECT_FALSE(w.RemoveAppliedBody(&body));
    EXPECT_FALSE(w.RemoveAppliedBody(nullptr));
}

TEST_F(WindTest, WindmillTurnsWithItsZonesStrength) {
    VaroWind& w = Zone({0.0f, 20.0f});
    w.m_CycleDuration = 4.0f;
    // The reverse of the earlier cycle: of 4 s, the first half blows and the second is calm.
    w.m_CycleAmplitudeRatio = Curve({{0.0f, 1.0f}, {0.499f, 1.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}});
    SceneObject& sails = Make("Sails");
    auto& mill = sails.AddComponent<rotateWindMill>();
    mill.rotationSpeed = 90.0f;
    auto angle = [&] { return sails.GetTransform().LocalRotation().EulerAngles().z; };

    Step(); // no zone yet: the constant speed
    const float a0 = angle();
    Step(25);
    // 90 degrees a second for 0.5 s is 45 degrees, far from the wrap at 360, so the plain
    // difference holds.
    EXPECT_NEAR(angle() - a0, 45.0f, 1.0f);

    mill.wind.Reset(&w);
    // Starts the zone's cycle over now that the mill follows it. The next 25 frames fall in the
    // gust, and 75 more reach 2 s, where the calm begins.
    VaroMono::LevelReset();
    Step(25); // the gust: full speed
    EXPECT_FLOAT_EQ(mill.CurrentSpeed(), 90.0f);
    Step(75); // the calm: the sails stand
    const float still = angle();
    Step(10);
    EXPECT_FLOAT_EQ(mill.CurrentSpeed(), 0.0f);
    EXPECT_NEAR(angle(), still, 1e-3f);
}

// ---- Laser

class LaserTest : public MechanismFixture {
protected:
    // Gives the laser a cycle of 2 s off, 1 s warning and 3 s active. The linear curve makes the
    // beam's width equal to the share of the active phase gone by. The reset comes last so that
    // the cycle starts with these values.
    void SetUp() override {
        MechanismFixture::SetUp();
        SceneObject& o = Place("LaserBeam", {0.0f, 5.5f});
        laser = o.GetComponent<Laser>();
        ASSERT_NE(laser, nullptr);
        // The beam runs down to just under the floor the hero stands on.
        laser->WaitingDuration = 2.0f;
        laser->warningDuration = 1.0f;
        laser->activationDuration = 3.0f;
        laser->lasergrowing = Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
        VaroMono::LevelReset();
    }
    bool BoxShown() const { return laser->deadzone->Object().ActiveInHierarchy(); }
    bool WarningShown() const { return laser->particlesWarning->ActiveSelf(); }

    Laser* laser = nullptr;
};

TEST_F(LaserTest, WaitsWarnsThenWidensAndGoesOffAtOnce) {
    Step(95); // 1.9 s
    EXPECT_EQ(laser->CurrentPhase(), Laser::Phase::Off);
    EXPECT_FALSE(BoxShown() || WarningShown());
    Step(10); // 2.1 s
    EXPECT_EQ(laser->CurrentPhase(), Laser::Phase::Warning);
    EXPECT_TRUE(WarningShown());
    EXPECT_FALSE(BoxShown());
    Step(50); // 3.1 s
    ASSERT_EQ(laser->CurrentPhase(), Laser::Phase::Active);
    EXPECT_TRUE(BoxShown());
    EXPECT_FALSE(WarningShown());
    // Size y lies across the beam and x along it. The box is 0.1 wider than the beam, so it starts
    // near 0.1 and reaches 0.6 when the beam is 0.5 wide.
    EXPECT_NEAR(laser->deadzone->size.y, 0.1f, 0.05f);
    EXPECT_NEAR(laser->deadzone->size.x, 6.0f, 1e-3f) << "the beam's length";
    Step(75); // 1.5 s into the active phase
    EXPECT_NEAR(laser->BeamWidth(), 0.5f, 0.03f);
    EXPECT_NEAR(laser->deadzone->size.y, 0.6f, 0.03f);

    // A pause holds the width.
    VaroMono::LevelPause(true);
    Step(100);
    EXPECT_NEAR(laser->BeamWidth(), 0.5f, 0.03f);
    VaroMono::LevelPause(false);
    // 1.6 s more take it past the end of the active phase. The width does not shrink back along
    // the curve but drops straight to 0.
    Step(80);
    EXPECT_EQ(laser->CurrentPhase(), Laser::Phase::Off);
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(laser->BeamWidth(), 0.0f);
}

TEST_F(LaserTest, RetryMidBeamStartsOverWithTheBeamOff) {
    Step(200);
    ASSERT_EQ(laser->CurrentPhase(), Laser::Phase::Active);
    VaroMono::LevelReset();
    EXPECT_EQ(laser->CurrentPhase(), Laser::Phase::Off);
    EXPECT_FALSE(BoxShown());
    // 1.9 s fit inside the 2 s wait only if the retry started that wait from zero.
    Step(95);
    EXPECT_EQ(laser->CurrentPhase(), Laser::Phase::Off);
}

TEST_F(LaserTest, BurnsTheHeroOnlyWhileActive) {
    VaroHero& hero = StandingHero();
    hero.IsInvincible = false;
    // The two steps lie on either side of the moment the warning ends and the beam turns active.
    Step(140);
    EXPECT_FALSE(hero.Dying()) << "off and warning are harmless";
    Step(30);
    EXPECT_TRUE(hero.Dying());
}

TEST_F(LaserTest, WithoutAnEndPointItDrawsAndHurtsNothing) {
    laser->endPoint.Reset(nullptr);
    VaroMono::LevelReset();
    Step(200);
    // The phases keep running without the end point; only the box and the beam are left out.
    EXPECT_EQ(laser->CurrentPhase(), Laser::Phase::Active);
    EXPECT_FALSE(BoxShown());
    EXPECT_EQ(laser->BeamWidth(), 0.0f);
    EXPECT_TRUE(log.Contains("StartPoint or EndPoint isn't defined.", LogLevel::Error));
}

// ---- Explosion

class Target : public Component, public EnemyRole {
public:
    float taken = 0.0f;
    void Damage(float damage, bool) override { taken += damage; }
    bool IsInKnockBack() const override { return false; }
};

TEST_F(MechanismFixture, ExplosionHurtsWhatItsRadiusReachesOnceThenEnds) {
    auto target = [&](const char* name, float x) -> Target& {
        SceneObject& e = Make(name);
        e.SetTag("VaroEnemy");
        e.SetLayer(Layers::NameToLayer("Enemies"));
        e.GetTransform().SetPosition({x, 20.0f, 0.0f});
        e.AddComponent<Body>().bodyType = BodyType::Kinematic;
        e.AddComponent<BoxCollider>().size = {0.5f, 0.5f};
        return e.AddComponent<Target>();
    };
    // The boxes reach 0.25 to each side, so the near one begins at 2.35, inside the radius of 3,
    // and the far one at 3.35, outside it.
    Target& near = target("Near", 2.6f);
    Target& far = target("Far", 3.6f);
    SceneObject& blast = Make("Blast");
    blast.GetTransform().SetPosition({0.0f, 20.0f, 0.0f});
    blast.AddComponent<CircleCollider>().isTrigger = true;
    auto& explosion = blast.AddComponent<VaroExplosion>();
    explosion.Radius = 3.0f;
    explosion.Damage = 2.0f;
    // This reference turns false once the object is destroyed, so it can be tested after the blast
    // has removed itself: 10 and 20 frames come to 0.6 s.
    Ref<SceneObject> alive(&blast);
    Step(10);
    EXPECT_FLOAT_EQ(near.taken, 2.0f) << "once, however long it stays inside";
    EXPECT_FLOAT_EQ(far.taken, 0.0f);
    Step(20);
    EXPECT_FALSE(alive) << "gone after its 0.5 s";
}

// ---- Break collider

TEST_F(MechanismFixture, BreakColliderBreaksItsWallForTheHeroUntilTheRetry) {
    VaroHero& hero = StandingHero();
    SceneObject& b = Place("BreakableWall", {1.5f, 0.0f});
    SceneObject* wall = b.FindChild("Wall");
    ASSERT_NE(wall, nullptr);
    Step(5);
    EXPECT_FALSE(wall->ActiveSelf()) << "the hero stands in the trigger";
    (void)hero;
    VaroMono::LevelPause(true);
    VaroMono::LevelPause(false);
    EXPECT_EQ(Errors(), 0u) << "a level pause has nothing to freeze here";
    // The wall is checked straight after the reset, with no frame in between in which the trigger
    // could meet the hero again.
    VaroMono::LevelReset();
    EXPECT_TRUE(wall->ActiveSelf());
}

} // namespace
} // namespace varo::test
