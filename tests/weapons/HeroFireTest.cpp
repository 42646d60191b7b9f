#include "WeaponFixture.h"
#include "effects/VaroFx.h"
#include "hero/VaroBareer.h"
#include "hero/VaroPowerZone.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// The shipped hero over a floor whose top is at y = -3, standing in a zone of `power`, with a
// barrier 8 units ahead of him.
class HeroFireTest : public WeaponFixture {
protected:
    VaroHero& Stage(VaroPower power) {
        Wall("Floor", {0.0f, -8.0f}, {200.0f, 10.0f});
        InstantiateOptions at;
        at.position = Vec3{8.0f, -1.0f, 0.0f};
        barrier = SceneLoader::Instantiate("Bareer", at)->GetComponent<VaroBareer>();
        VaroHero& hero = SpawnHero({0.0f, 0.2f});
        at.position = Vec3{0.0f, -1.0f, 0.0f};
        SceneLoader::Instantiate("PowerZone_" + PowerName(power), at);
        Step(50); // settled on the floor, the weapons' first cooldowns over
        return hero;
    }
    void Press(VaroHero& hero) {
        hero.UseAction(true);
        Step(1);
        hero.UseAction(false);
    }
    VaroBareer* barrier = nullptr;
};

TEST_F(HeroFireTest, PressInAFireZoneShootsAheadAndWearsTheBarrierDown) {
    VaroHero& hero = Stage(VaroPower::Fire);
    const float life = barrier->m_CurLifePoints;
    Press(hero);
    Step(1);
    ASSERT_EQ(InFlight().size(), 1u);
    VaroBullet& bullet = *InFlight()[0];
    EXPECT_GT(bullet.RigidBody()->Velocity().x, 10.0f);
    EXPECT_EQ(bullet.Firerer.Get(), &hero.Object());
    EXPECT_TRUE(VaroFx::IsPlayingFxGroup(hero.fxFire.Get()));
    Step(30);
    EXPECT_FALSE(bullet.InFlight());
    EXPECT_EQ(barrier->m_CurLifePoints, life - 1.0f);

    // The zone is not used up: once the cooldown has passed, a new press fires again.
    Press(hero);
    Step(1);
    EXPECT_EQ(InFlight().size(), 1u);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(HeroFireTest, PressesInsideTheCooldownFireOnce) {
    VaroHero& hero = Stage(VaroPower::Fire);
    for (int i = 0; i < 5; ++i) {
        Press(hero);
    }
    EXPECT_EQ(InFlight().size(), 1u);
}

TEST_F(HeroFireTest, PressInAGrenadeZoneLobsAGrenadeThatBurstsOnTheBarrier) {
    VaroHero& hero = Stage(VaroPower::Grenade);
    Press(hero);
    Step(1);
    ASSERT_EQ(InFlight().size(), 1u);
    const Vec2 v = InFlight()[0]->RigidBody()->Velocity();
    EXPECT_GT(v.x, 0.0f);
    EXPECT_GT(v.y, 0.0f); // thrown up and forward
    EXPECT_EQ(InFlight()[0]->Object().Name(), "Grenade");
    Step(120);
    EXPECT_TRUE(InFlight().empty());
    EXPECT_EQ(barrier->m_CurLifePoints, 0.0f); // the blast breaks it in one
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(HeroFireTest, WithoutWeaponsThePressesDoNothing) {
    VaroHero& hero = Stage(VaroPower::Fire);
    hero.Weapon.Reset(nullptr);
    hero.GrenadeWeapon.Reset(nullptr);
    Press(hero);
    Step(5);
    EXPECT_TRUE(InFlight().empty());
    EXPECT_FALSE(VaroFx::IsPlayingFxGroup(hero.fxFire.Get()));
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
