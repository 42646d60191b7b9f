#include "WeaponFixture.h"
#include "hero/HeroFixture.h"
#include "platform/Random.h"
#include "platform/render/SpriteRenderer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

// Weapons on a bare scene (no gravity matters: the test bullets float), 50 frames a second.
class WeaponTest : public WeaponFixture {
protected:
    // Runs `frames` frames and returns the frame numbers at which new bullets left.
    std::vector<float> FireTimes(int frames, const std::function<void(int)>& eachFrame = {}) {
        std::vector<float> times;
        std::size_t seen = InFlight().size();
        for (int f = 1; f <= frames; ++f) {
            if (eachFrame) {
                eachFrame(f);
            }
            Step(1);
            const std::size_t now = InFlight().size();
            for (std::size_t i = seen; i < now; ++i) {
                times.push_back(static_cast<float>(f));
            }
            seen = now;
        }
        return times;
    }
};

// The hero's weapon with the default 5 s cooldown: pressed every frame, it first fires after 5 s
// and then once every 5 s.
TEST_F(WeaponTest, CooldownHoldsPressesUntilItRunsOut) {
    VaroHero& hero = SpawnHero({0.0f, 50.0f});
    VaroWeapon& weapon = Weapon("HeroBullet", {0.0f, 0.0f}, &hero.Object());
    weapon.Firerer.Reset(&hero.Object());
    Step(1);
    EXPECT_TRUE(weapon.isHeroWeapon);
    hero.Object().GetComponent<Body>()->SetGravityScale(0.0f);
    for (VaroBullet* b : InFlight()) {
        b->End();
    }
    const std::vector<float> times = FireTimes(560, [&](int) { weapon.Fire(); });
    ASSERT_EQ(times.size(), 2u);
    EXPECT_NEAR(times[0] * 0.02f, 5.0f, 0.05f);
    EXPECT_NEAR((times[1] - times[0]) * 0.02f, 5.0f, 0.05f);
}

TEST_F(WeaponTest, BurstPartsFollowAtTheIntervalAndAKnockBackSkipsTheRest) {
    StandInEnemy& enemy = Enemy("Shooter", {0.0f, 20.0f});
    VaroWeapon& weapon = Weapon("HeroBullet", {0.0f, 0.0f});
    weapon.Firerer.Reset(&enemy.Object());
    weapon.BulletCooldown = 0.0f;
    weapon.BulletBurst = 3;
    weapon.BulletBurstInterval = 0.1f;
    weapon.BulletCount = 2;
    Step(1);
    EXPECT_FALSE(weapon.isHeroWeapon);
    EXPECT_EQ(weapon.Enemy(), &enemy);
    weapon.Fire();
    const std::vector<float> times = FireTimes(15);
    // Two bullets at once, then two at each of about 0.1 and 0.2 s.
    ASSERT_EQ(times.size(), 4u);
    EXPECT_NEAR(times[0] * 0.02f, 0.1f, 0.021f);
    EXPECT_NEAR(times[2] * 0.02f, 0.2f, 0.021f);
    EXPECT_EQ(InFlight().size(), 6u);

    for (VaroBullet* b : InFlight()) {
        b->End();
    }
    weapon.m_bulletCoodownLeft = -1.0f;
    weapon.Fire();
    enemy.knockedBack = true; // when the second part is due
    EXPECT_TRUE(FireTimes(15).empty());
    EXPECT_FALSE(weapon.CanFire());
    enemy.knockedBack = false;
    EXPECT_TRUE(weapon.CanFire());
}

// A firer that is neither the hero nor an enemy, and a weapon without a parent, fire all the
// same (along the weapon's own axis).
TEST_F(WeaponTest, WithoutSpreadBulletsFlyExactlyAlongTheAim) {
    SceneObject& turret = Make("Turret");
    VaroWeapon& weapon = Weapon("HeroBullet", {0.0f, 0.0f});
    weapon.Object().GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
    weapon.Firerer.Reset(&turret);
    weapon.BulletCooldown = 0.0f;
    weapon.BulletCount = 3;
    Step(2);
    weapon.Fire();
    Step(2);
    ASSERT_EQ(InFlight().size(), 3u);
    for (VaroBullet* b : InFlight()) {
        const Vec2 v = b->RigidBody()->Velocity();
        EXPECT_NEAR(std::atan2(v.y, v.x) * 57.29578f, 30.0f, 0.01f);
        EXPECT_EQ(b->Firerer.Get(), &turret);
    }
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(WeaponTest, SpreadDeviatesSidewaysWithinItsFactor) {
    SceneObject& holder = Make("Holder");
    VaroWeapon& weapon = Weapon("HeroBullet", {0.0f, 0.0f}, &holder);
    weapon.BulletCooldown = 0.0f;
    weapon.BulletCount = 20;
    weapon.BulletSpread = 0.2f;
    Step(2);
    weapon.Fire();
    Step(2);
    float widest = 0.0f;
    for (VaroBullet* b : InFlight()) {
        const Vec2 v = b->RigidBody()->Velocity();
        const float slope = v.y / v.x;
        EXPECT_LE(std::fabs(slope), 0.2f + 1e-4f);
        widest = std::max(widest, std::fabs(slope));
    }
    EXPECT_GT(widest, 0.02f);
}

struct BoxCase {
    const char* name;
    Vec2 heroOffset; // from the weapon, in world units
    bool detected;
};

class DetectionBoxTest : public WeaponTest, public ::testing::WithParamInterface<BoxCase> {};

// The weapon faces left (turned about the vertical axis): its box lies 0..5 to the left, from 3
// below to 2 above.
TEST_P(DetectionBoxTest, HeroInTheBoxIsDetectedAndShownInRed) {
    const BoxCase& c = GetParam();
    VaroHero& hero = SpawnHero({10.0f + c.heroOffset.x, 10.0f + c.heroOffset.y});
    hero.Object().GetComponent<Body>()->bodyType = BodyType::Kinematic;
    VaroWeapon& weapon = Weapon("", {10.0f, 10.0f});
    weapon.Object().GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    weapon.FireOnlyIfDetected = true;
    SpriteRenderer& sprite = weapon.Object().AddComponent<SpriteRenderer>();
    sprite.color = Rgba(0.2f, 0.4f, 0.6f, 1.0f);
    Step(2);
    EXPECT_EQ(weapon.targetInRange(), c.detected);
    EXPECT_EQ(sprite.color, c.detected ? Rgba(1, 0, 0, 1) : Rgba(0.2f, 0.4f, 0.6f, 1.0f));
}

INSTANTIATE_TEST_SUITE_P(
    Box, DetectionBoxTest,
    ::testing::Values(BoxCase{"InFront", {-3.0f, 0.0f}, true}, BoxCase{"Behind", {3.0f, 0.0f}, false},
                      BoxCase{"PastTheDepth", {-5.5f, 0.0f}, false},
                      BoxCase{"NearTheFloorOfTheBox", {-1.0f, -2.8f}, true},
                      BoxCase{"Below", {-1.0f, -3.2f}, false}, BoxCase{"Above", {-1.0f, 2.2f}, false}),
    [](const ::testing::TestParamInfo<BoxCase>& p) { return std::string(p.param.name); });

// An enemy's aiming weapon fires at a detected hero by itself, but aims along its axis at a
// dematerialised one.
TEST_F(WeaponTest, AutoAimFollowsTheHeroUnlessDematerialised) {
    VaroHero& hero = SpawnHero({3.0f, 1.5f});
    hero.Object().GetComponent<Body>()->bodyType = BodyType::Kinematic;
    StandInEnemy& enemy = Enemy("Shooter", {0.0f, -30.0f});
    SceneObject& holder = Make("Holder");
    VaroWeapon& weapon = Weapon("HeroBullet", {0.0f, 0.0f}, &holder);
    weapon.Firerer.Reset(&enemy.Object());
    weapon.FireOnlyIfDetected = true;
    weapon.AutoAim = true;
    weapon.BulletCooldown = 0.1f;
    Step(12);
    ASSERT_FALSE(InFlight().empty());
    const Vec2 aimed = InFlight()[0]->RigidBody()->Velocity();
    EXPECT_NEAR(aimed.y / aimed.x, 1.5f / 3.0f, 0.02f);
    for (VaroBullet* b : InFlight()) {
        b->End();
    }

    VaroHeroTestAccess::Hold(hero, true, false);
    weapon.OnFrame(); // detection and aim of this frame, with the hero dematerialised
    EXPECT_TRUE(weapon.targetInRange());
    EXPECT_EQ(weapon.targetPosition(), Vec3{});
    weapon.m_bulletCoodownLeft = -1.0f;
    weapon.Fire();
    ASSERT_EQ(InFlight().size(), 1u);
    Step(1);
    EXPECT_NEAR(InFlight()[0]->RigidBody()->Velocity().y, 0.0f, 1e-3f);
}

} // namespace
} // namespace varo::test
