/*
 * Checks the outcome of a projectile touching each kind of object: whether it stops, and who loses
 * life. Each row of the table at the end becomes one test. Build sets up a whole scene, ColliderOf
 * turns the row's target into a collider of that scene, and the test passes it straight to
 * HandleBulletCollision instead of waiting for a physics contact. Build has to come first, because
 * it fills the pointers that ColliderOf and the checks read.
 */
#include "WeaponFixture.h"
#include "hero/HeroFixture.h"
#include "hero/VaroBareer.h"
#include "hero/VaroTeleportGate.h"
#include "weapons/HandleBulletCollision.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

enum class Target {
    SameSideBullet,
    OtherSideBullet,
    PassThrough,
    Barrier,
    BarrierPart, // a collider on a child of the barrier
    Gate,
    FiringEnemy,
    OtherEnemy,
    EnemyHitBox, // a trigger on a child of the enemy
    Hero,
    HeroHitBox,
    Wall,
    WallTrigger,
};

// The one party expected to pay for the contact. The test checks all four in every case, so Nobody
// asserts that none of them was harmed.
enum class Harmed { Nobody, Barrier, OtherEnemy, FiringEnemy, Hero };

// One row of the table, filled by position: demat and stopped are neighbouring bools, so swapping
// them still compiles. The field stopped is the expected return value of HandleBulletCollision,
// and name ends up in the test's name.
struct Case {
    const char* name;
    bool fromEnemy;
    Target target;
    bool demat; // the hero is dematerialised
    bool stopped;
    Harmed harmed;
};

// Every kind of thing a projectile can touch, built once per case; the projectile is a small
// trigger whose x scale is negative (it flies left), the hero is mortal.
class ContactRuleTest : public WeaponFixture, public ::testing::WithParamInterface<Case> {
protected:
    void Build() {
        hero = &SpawnHero({0.0f, 30.0f});
        hero->IsInvincible = false;
        firing = &Enemy("FiringEnemy", {20.0f, 0.0f});
        other = &Enemy("OtherEnemy", {30.0f, 0.0f});
        // The child holds only a trigger; the StandInEnemy sits on its parent. A hit on this box
        // therefore counts only if the enemy is found from the child upwards.
        SceneObject& hitBox = Make("HitBox", &other->Object());
        hitBox.AddComponent<BoxCollider>().isTrigger = true;

        SceneObject& barrierObject = *SceneLoader::Instantiate("Bareer", {});
        barrierObject.GetTransform().SetPosition({-20.0f, 0.0f, 0.0f});
        barrier = barrierObject.GetComponent<VaroBareer>();
        // The part has no life of its own: the table expects a hit on it to lower the life of the
        // barrier above it.
        SceneObject& part = Make("Part", &barrierObject);
        part.AddComponent<BoxCollider>();

        SceneObject& gate = *SceneLoader::Instantiate("TeleportGate", {});
        gate.GetTransform().SetPosition({-40.0f, 0.0f, 0.0f});

        SceneObject& wind = Make("Wind");
        wind.AddComponent<BoxCollider>().isTrigger = true;
        // This component is what lets projectiles through, not the trigger flag: WallTrigger is a
        // trigger as well, and is expected to stop them.
        wind.AddComponent<StandInWind>();

        // Both bullets come from the same template and differ in nothing yet; ColliderOf gives the
        // chosen one its side.
        sameSide = SceneLoader::Instantiate("HeroBullet", {});
        otherSide = SceneLoader::Instantiate("HeroBullet", {});
        Wall("Wall", {0.0f, -40.0f}, {4.0f, 4.0f});
        SceneObject& wallTrigger = Wall("WallTrigger", {0.0f, -60.0f}, {4.0f, 4.0f});
        wallTrigger.GetComponent<BoxCollider>()->isTrigger = true;

        projectile = &Make("Projectile");
        projectile->GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f});
        projectile->AddComponent<CircleCollider>().isTrigger = true;
        Step(2);
        // Read after the two frames, so that any change to the barrier's life while it starts up
        // is not taken for harm.
        barrierLife = barrier->m_CurLifePoints;
    }

    // For the two bullet targets this also writes FromEnemy, relative to the row's projectile:
    // with fromEnemy true, OtherSideBullet gets FromEnemy = false and so counts as the hero's.
    Collider& ColliderOf(Target target) {
        const auto pick = [this](const std::string& path) -> Collider& {
            SceneObject* o = TestScene().FindPath(path);
            EXPECT_NE(o, nullptr) << path;
            return *o->GetComponent<Collider>();
        };
        switch (target) {
        case Target::SameSideBullet:
        case Target::OtherSideBullet: {
            SceneObject* bullet = target == Target::SameSideBullet ? sameSide : otherSide;
            const bool sameSideAsProjectile = target == Target::SameSideBullet;
            bullet->GetComponent<VaroBullet>()->FromEnemy =
                sameSideAsProjectile ? GetParam().fromEnemy : !GetParam().fromEnemy;
            return *bullet->GetComponent<Collider>();
        }
        case Target::PassThrough:
            return pick("Wind");
        case Target::Barrier:
            return *barrier->Object().GetComponent<Collider>();
        case Target::BarrierPart:
            return *barrier->Object().FindChild("Part")->GetComponent<Collider>();
        case Target::Gate:
            return *TestScene().FindPath("TeleportGate")->GetComponent<Collider>();
        case Target::FiringEnemy:
            return *firing->Object().GetComponent<Collider>();
        case Target::OtherEnemy:
            return *other->Object().GetComponent<Collider>();
        case Target::EnemyHitBox:
            return *other->Object().FindChild("HitBox")->GetComponent<Collider>();
        case Target::Hero:
            return *hero->Object().GetComponent<Collider>();
        case Target::HeroHitBox:
            // Build adds no such child; it has to come with the "Hero" template that SpawnHero
            // instantiates.
            return *hero->Object().FindChild("HeroHitBox")->GetComponent<Collider>();
        case Target::Wall:
            return pick("Wall");
        case Target::WallTrigger:
            return pick("WallTrigger");
        }
        // Every enumerator returns inside the switch, so this only gives the function a value on
        // its last path.
        return pick("Wall");
    }

    VaroHero* hero = nullptr;
    StandInEnemy* firing = nullptr;
    StandInEnemy* other = nullptr;
    VaroBareer* barrier = nullptr;
    SceneObject* sameSide = nullptr;
    SceneObject* otherSide = nullptr;
    SceneObject* projectile = nullptr;
    float barrierLife = 0.0f;
};

TEST_P(ContactRuleTest, DecidesStopAndHarm) {
    const Case& c = GetParam();
    Build();
    Collider& touched = ColliderOf(c.target);
    // FiringEnemy is the shooter itself only when fromEnemy is true; in the hero's rows it is an
    // enemy like the other one.
    const SceneObject* firer = c.fromEnemy ? &firing->Object() : &hero->Object();
    // Set after Build's frames and right before the contact, so no frame runs in between that
    // could change it.
    VaroHeroTestAccess::Hold(*hero, c.demat, false);

    const float heroLife = hero->LifePoints();
    // The damage of 0.5 has an exact binary form, so a life of 3 drops to exactly 2.5 and the
    // checks below can use EXPECT_EQ on floats.
    EXPECT_EQ(HandleBulletCollision(*projectile, touched, c.fromEnemy, firer, 0.5f), c.stopped);

    EXPECT_EQ(barrier->m_CurLifePoints, barrierLife - (c.harmed == Harmed::Barrier ? 0.5f : 0.0f));
    EXPECT_EQ(other->hits.size(), c.harmed == Harmed::OtherEnemy ? 1u : 0u);
    EXPECT_EQ(firing->hits.size(), c.harmed == Harmed::FiringEnemy ? 1u : 0u);
    // A dematerialised hero is struck (the projectile stops) but takes nothing.
    const bool heroHurt = c.harmed == Harmed::Hero && !c.demat;
    EXPECT_EQ(hero->LifePoints(), heroLife - (heroHurt ? 0.5f : 0.0f));
    if (c.harmed == Harmed::OtherEnemy) {
        EXPECT_EQ(other->hits[0].damage, 0.5f);
        EXPECT_TRUE(other->hits[0].fromLeft); // the projectile's x scale is negative
        EXPECT_TRUE(log.Contains("True"));
    }
}

// Columns are name, fromEnemy, target, demat, stopped, harmed. Whoever is harmed also stops the
// projectile, but not the reverse: walls and bullets of the other side stop it with Nobody harmed.
// The same target can differ by side: FiringEnemy takes a hit from the hero's projectile, yet its
// own passes it. The names must be unique and made of letters, digits or underscores, since the
// lambda hands them to GoogleTest as test names.
INSTANTIATE_TEST_SUITE_P(
    Table, ContactRuleTest,
    ::testing::Values(
        // Hero projectiles.
        Case{"HeroPassesOwnSideBullet", false, Target::SameSideBullet, false, false, Harmed::Nobody},
        Case{"HeroStopsOnEnemyBullet", false, Target::OtherSideBullet, false, true, Harmed::Nobody},
        Case{"HeroPassesWind", false, Target::PassThrough, false, false, Harmed::Nobody},
        Case{"HeroBreaksBarrier", false, Target::Barrier, false, true, Harmed::Barrier},
        Case{"HeroBreaksBarrierByItsPart", false, Target::BarrierPart, false, true, Harmed::Barrier},
        Case{"HeroPassesGate", false, Target::Gate, false, false, Harmed::Nobody},
        Case{"HeroHitsAnyEnemy", false, Target::FiringEnemy, false, true, Harmed::FiringEnemy},
        Case{"HeroHitsEnemyFromLeft", false, Target::OtherEnemy, false, true, Harmed::OtherEnemy},
        Case{"HeroHitsEnemyHitBox", false, Target::EnemyHitBox, false, true, Harmed::OtherEnemy},
        Case{"HeroPassesHero", false, Target::Hero, false, false, Harmed::Nobody},
        Case{"HeroPassesHeroHitBox", false, Target::HeroHitBox, false, false, Harmed::Nobody},
        Case{"HeroStopsOnWall", false, Target::Wall, false, true, Harmed::Nobody},
        Case{"HeroStopsOnTriggerWall", false, Target::WallTrigger, false, true, Harmed::Nobody},
        // Enemy projectiles.
        Case{"EnemyPassesOwnSideBullet", true, Target::SameSideBullet, false, false, Harmed::Nobody},
        Case{"EnemyStopsOnHeroBullet", true, Target::OtherSideBullet, false, true, Harmed::Nobody},
        Case{"EnemyPassesWind", true, Target::PassThrough, false, false, Harmed::Nobody},
        Case{"EnemyBreaksBarrier", true, Target::Barrier, false, true, Harmed::Barrier},
        Case{"EnemyPassesGate", true, Target::Gate, false, false, Harmed::Nobody},
        Case{"EnemySparesItsFirer", true, Target::FiringEnemy, false, false, Harmed::Nobody},
        Case{"EnemyPassesOtherEnemy", true, Target::OtherEnemy, false, false, Harmed::Nobody},
        Case{"EnemyPassesOtherEnemyHitBox", true, Target::EnemyHitBox, false, false, Harmed::Nobody},
        Case{"EnemyHurtsHero", true, Target::Hero, false, true, Harmed::Hero},
        Case{"EnemyHurtsHeroByHitBox", true, Target::HeroHitBox, false, true, Harmed::Hero},
        Case{"EnemyStopsOnDematHero", true, Target::HeroHitBox, true, true, Harmed::Hero},
        Case{"EnemyStopsOnWall", true, Target::Wall, false, true, Harmed::Nobody}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

} // namespace
} // namespace varo::test
