#include "WeaponFixture.h"
#include "effects/VaroFxPool.h"
#include "framework/VaroMono.h"
#include "hero/VaroBareer.h"
#include "platform/FieldCodec.h"
#include "weapons/VaroExplosion.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

class BulletTest : public WeaponFixture {
protected:
    // A bullet from the pool at `at`, pushed along +x at `speed`.
    VaroBullet& Shoot(const std::string& model, Vec2 at, Vec2 velocity) {
        // The pool hands the bullet out active and already in flight, so position and velocity are
        // set before the next step moves it. The model must name a template that has a VaroBullet,
        // because the result is dereferenced.
        SceneObject* object = VaroBulletPool::single()->GetBullet(model);
        EXPECT_NE(object, nullptr);
        object->GetTransform().SetPosition({at.x, at.y, 0.0f});
        VaroBullet& bullet = *object->GetComponent<VaroBullet>();
        bullet.RigidBody()->SetVelocity(velocity);
        return bullet;
    }
    std::size_t HandedOutFx() {
        // There may be no effect pool yet; that counts as nothing handed out.
        return VaroFxPool::Existing() ? VaroFxPool::Existing()->_current.size() : 0u;
    }
};

// Two enemies that the bullet reaches in the same physics step: it ends on the first, and the
// second never hears of it; it explodes once and returns to the pool once.
TEST_F(BulletTest, AnEndedBulletTakesNoMoreHitsInTheSameStep) {
    // The enemies overlap, with their near faces at x 2.5 and 2.7. At 80 units per second the
    // bullet covers 1.33 in a step, so it can reach both in the same one.
    StandInEnemy& a = Enemy("A", {3.0f, 0.0f}, {1.0f, 2.0f});
    StandInEnemy& b = Enemy("B", {3.2f, 0.0f}, {1.0f, 2.0f});
    Step(1);
    VaroBullet& bullet = Shoot("HeroBullet", {0.0f, 0.0f}, {80.0f, 0.0f});
    Step(10);
    // The sum is checked because either enemy may be the one reported first.
    EXPECT_EQ(a.hits.size() + b.hits.size(), 1u);
    EXPECT_FALSE(bullet.InFlight());
    EXPECT_FALSE(bullet.Object().ActiveSelf());
    EXPECT_EQ(VaroBulletPool::Existing()->IdleCount("HeroBullet"), 1u);
    EXPECT_EQ(HandedOutFx(), 1u); // one impact
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(BulletTest, TriggerBulletStopsOnAWallAndLeavesItsImpactWithSound) {
    Wall("Wall", {5.0f, 0.0f}, {1.0f, 6.0f});
    Step(1);
    // The wall's near face is at x 4.5. At 40 units per second, or 0.67 a step, the bullet is
    // there after about 7 of the 15 steps.
    VaroBullet& bullet = Shoot("HeroBullet", {0.0f, 0.0f}, {40.0f, 0.0f});
    Step(15);
    EXPECT_FALSE(bullet.InFlight());
    ASSERT_EQ(HandedOutFx(), 1u);
    VaroFxObject* fx = VaroFxPool::Existing()->_current[0].Get();
    EXPECT_NEAR(fx->GetTransform().Position().x, 5.0f, 1.0f); // at the wall (events follow a step late)
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(BulletTest, LifetimeEndsTheFlightAndPassesNothing) {
    SceneObject& wind = Make("Wind");
    wind.GetTransform().SetPosition({3.0f, 0.0f, 0.0f});
    wind.AddComponent<BoxCollider>().isTrigger = true;
    StandInWind& standIn = wind.AddComponent<StandInWind>();
    Step(1);
    // At 10 units per second, 30 steps bring it to about x 5, beyond the wind at 3. The 45 that
    // follow make 75 steps, or 1.25 s, just over its lifetime.
    VaroBullet& bullet = Shoot("HeroBullet", {0.0f, 0.0f}, {10.0f, 0.0f});
    Step(30); // 0.5 s: through the wind, still flying
    EXPECT_TRUE(bullet.InFlight());
    EXPECT_GT(bullet.GetTransform().Position().x, 4.0f);
    Step(45); // past its 1.2 s
    EXPECT_FALSE(bullet.InFlight());
    ASSERT_EQ(standIn.forgotten.size(), 1u);
    EXPECT_EQ(standIn.forgotten[0], bullet.RigidBody());
}

// A grenade passes an enemy's trigger, bounces off a wall, bursts after its lifetime, and its
// explosion damages the barrier it lands near.
TEST_F(BulletTest, GrenadeBouncesBurstsAndItsExplosionBreaksABarrier) {
    Wall("Floor", {0.0f, -1.0f}, {60.0f, 2.0f});
    Wall("Wall", {6.0f, 3.0f}, {1.0f, 6.0f});
    SceneObject& barrierObject = *SceneLoader::Instantiate("Bareer", {});
    barrierObject.GetTransform().SetPosition({2.0f, 2.0f, 0.0f});
    StandInEnemy& enemy = Enemy("Enemy", {1.0f, 3.0f});
    enemy.GetComponent<BoxCollider>()->isTrigger = true;
    Step(1);
    // Taken before the throw, so that the barrier is compared with itself and the test does not
    // depend on its life points or the blast's damage.
    const float life = barrierObject.GetComponent<VaroBareer>()->m_CurLifePoints;

    VaroBullet& grenade = Shoot("Grenade", {-3.0f, 3.0f}, {20.0f, 0.0f});
    bool bounced = false;
    // The velocity is looked at after each step, since the throw back from the wall may not last
    // until the end. The wall's face is 8.5 units away, about 26 steps at 20 units per second, so
    // 40 leave room for the bounce.
    for (int i = 0; i < 40 && grenade.InFlight(); ++i) {
        Step(1);
        bounced = bounced || grenade.RigidBody()->Velocity().x < 0.0f;
    }
    EXPECT_TRUE(bounced);
    EXPECT_TRUE(enemy.hits.empty());
    Step(60);
    EXPECT_FALSE(grenade.InFlight());
    EXPECT_EQ(HandedOutFx(), 1u); // the blast effect
    EXPECT_LT(barrierObject.GetComponent<VaroBareer>()->m_CurLifePoints, life);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(BulletTest, BounceAddsTheContactNormalTimesTheReboundFactor) {
    Wall("Floor", {0.0f, -1.0f}, {60.0f, 2.0f});
    Step(1);
    VaroBullet& grenade = Shoot("Grenade", {0.0f, 0.6f}, {0.0f, -2.0f});
    // Without gravity the grenade keeps its 2 units per second downwards until it touches the
    // floor, and an upward speed has to come from the bounce.
    grenade.RigidBody()->SetGravityScale(0.0f);
    Step(10);
    // Resting velocity was down; the floor's normal (+y) times 2 sends it up.
    EXPECT_GT(grenade.RigidBody()->Velocity().y, 1.0f);
}

TEST_F(BulletTest, PauseHoldsTheFlightAndResetReturnsEveryBullet) {
    Step(1);
    VaroBullet& a = Shoot("HeroBullet", {0.0f, 0.0f}, {5.0f, 0.0f});
    VaroBullet& b = Shoot("HeroBullet", {0.0f, 10.0f}, {5.0f, 0.0f});
    Step(1);
    VaroMono::LevelPause(true);
    const float x = a.GetTransform().Position().x;
    const float left = a.LifeTimeLeft();
    // Unpaused, these 30 steps would move the bullet by 2.5 units and use up 0.5 s of its
    // lifetime.
    Step(30);
    EXPECT_NEAR(a.GetTransform().Position().x, x, 1e-3f);
    EXPECT_EQ(a.LifeTimeLeft(), left);
    VaroMono::LevelPause(false);
    Step(2);
    EXPECT_NEAR(a.RigidBody()->Velocity().x, 5.0f, 1e-3f);

    VaroMono::LevelReset();
    EXPECT_FALSE(a.InFlight());
    EXPECT_FALSE(b.InFlight());
    EXPECT_EQ(VaroBulletPool::Existing()->IdleCount("HeroBullet"), 2u);
    EXPECT_TRUE(HandedOutFx() == 0u); // a reset is no impact
}

TEST_F(BulletTest, PoolReusesIdleBulletsByTemplateAndRightsTheirFacing) {
    Step(1);
    SceneObject* first = VaroBulletPool::single()->GetBullet("HeroBullet");
    // A bullet returned with a mirrored x scale has to come out again with 1, or the next shot
    // would start out mirrored.
    first->GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f});
    first->GetComponent<VaroBullet>()->End();
    // Asked for while a hero bullet is idle, to show that an idle bullet is not given out for
    // another template.
    SceneObject* grenade = VaroBulletPool::single()->GetBullet("Grenade");
    SceneObject* again = VaroBulletPool::single()->GetBullet("HeroBullet");
    EXPECT_EQ(again, first);
    EXPECT_NE(grenade, first);
    EXPECT_EQ(again->GetTransform().LocalScale().x, 1.0f);
    EXPECT_TRUE(again->ActiveSelf());
    EXPECT_TRUE(again->GetComponent<VaroBullet>()->InFlight());
    EXPECT_EQ(again->Name(), "HeroBullet");
    EXPECT_EQ(again->Parent(), &VaroBulletPool::Existing()->Object());
    EXPECT_EQ(VaroBulletPool::Existing()->Object().Name(), "Bullet Pool");
    // Ending twice queues it once.
    again->GetComponent<VaroBullet>()->End();
    again->GetComponent<VaroBullet>()->End();
    EXPECT_EQ(VaroBulletPool::Existing()->IdleCount("HeroBullet"), 1u);

    EXPECT_EQ(VaroBulletPool::single()->GetBullet(""), nullptr);
    // Bareer is a real template, but without a VaroBullet it yields null and a logged message.
    EXPECT_EQ(VaroBulletPool::single()->GetBullet("Bareer"), nullptr);
    EXPECT_TRUE(log.Contains("Bullet template Bareer has no VaroBullet"));
}

struct TemplateCase {
    // Becomes part of the generated test's name, so it has to be unique and made of letters,
    // digits or underscores.
    const char* name;
    const char* node;
    const char* error;
};

class BulletTemplateTest : public WeaponFixture, public ::testing::WithParamInterface<TemplateCase> {};

TEST_P(BulletTemplateTest, SetUpNamesTheFirstFault) {
    const TemplateCase& c = GetParam();
    SceneObject* object = SceneLoader::InstantiateNode(Json::parse(c.node), "bullet.json", {}, &problems);
    ASSERT_NE(object, nullptr);
    VaroBullet* bullet = object->GetComponent<VaroBullet>();
    EXPECT_FALSE(bullet->Valid());
    EXPECT_TRUE(log.Contains(c.error)) << c.error;
    // One error in total: set-up stops at the first fault it finds.
    EXPECT_EQ(Errors(), 1u);
    // A bad template still flies, without a sound source.
    bullet->Launch();
    EXPECT_TRUE(bullet->InFlight());
    // No expectation follows; getting through two steps with a faulty set-up is the check.
    Step(2);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, BulletTemplateTest,
    ::testing::Values(
        TemplateCase{
            "NoLifetime",
            R"({"name": "B", "components": [{"type": "Body"}, {"type": "CircleCollider", "isTrigger": true},
                        {"type": "AudioSource"}, {"type": "VaroBullet", "MaxLifeTime": 0, "audioThrow": "Blip"}]})",
            "Bullet MaxLifeTime needs > 0"},
        TemplateCase{"NoBody",
                     R"({"name": "B", "components": [{"type": "CircleCollider", "isTrigger": true},
                        {"type": "VaroBullet"}]})",
                     "Bullet B needs a Body"},
        TemplateCase{"NoCollider",
                     R"({"name": "B", "components": [{"type": "Body"}, {"type": "VaroBullet"}]})",
                     "Bullet B needs a Collider"},
        TemplateCase{
            "TriggerThatBounces",
            R"({"name": "B", "components": [{"type": "Body"}, {"type": "CircleCollider", "isTrigger": true},
                        {"type": "VaroBullet", "ReboundFactor": 1}]})",
            "Bullet needs ReboundFactor to 0 if 'isTrigger' is set on collider"},
        TemplateCase{"SolidThatDoesNotBounce",
                     R"({"name": "B", "components": [{"type": "Body"}, {"type": "CircleCollider"},
                        {"type": "AudioSource"}, {"type": "VaroBullet", "audioThrow": "Blip"}]})",
                     "Bullet needs ReboundFactor != 0 if 'isTrigger' is not set on collider"}),
    [](const ::testing::TestParamInfo<TemplateCase>& p) { return std::string(p.param.name); });

TEST_F(BulletTest, ImpactWithoutSoundOrSourceIsLoggedAsWritten) {
    Step(1);
    VaroBullet& noSound = Shoot("HeroBullet", {0.0f, 0.0f}, {});
    noSound.audioExplode = ClipHandle();
    noSound.Kill();
    EXPECT_TRUE(log.Contains("audioImpact not define on HeroBullet"));
    VaroBullet& noSource = Shoot("HeroBullet", {0.0f, 0.0f}, {});
    // The pool may hand out the bullet just killed, whose clip was emptied above, so the clip is
    // set again to get past the first message.
    noSource.audioExplode = ClipHandle("BulletHit");
    noSource.FxImpact = "FxImpact"; // an effect without an audio source
    noSource.Kill();
    EXPECT_TRUE(log.Contains("Fx havn't an audio source set to play the sound of the explosion"));
    // Killing an ended bullet does nothing more.
    const std::size_t errors = Errors();
    noSource.Kill();
    EXPECT_EQ(Errors(), errors);
}

TEST_F(BulletTest, ExplosionWithoutCircleRemovesItself) {
    SceneObject& o = Make("Blast");
    o.AddComponent<VaroExplosion>();
    // Two steps are enough for the missing collider to be noticed and for the object to leave the
    // scene.
    Step(2);
    EXPECT_TRUE(log.Contains("Explosion 'Blast' has no circle collider."));
    EXPECT_EQ(TestScene().FindPath("Blast"), nullptr);
}

} // namespace
} // namespace varo::test
