/*
 * Plays the enemies that react to the hero, and a scrolling hazard, through their phases: sight,
 * wind-up, charge, showing and hiding, shooting, pause and reset. Tests put the hero at chosen
 * distances, step until the enemy changes phase, and read its flags, speed, colour or the log.
 * Many then call a level reset and check that the phase under way leaves nothing behind. The hero
 * is often just the bait that sets an enemy off, so where and when he is placed decides what is
 * seen. The last tests remove parts an enemy normally has and look at a plain knock-back.
 */
#include "camera/ShakeCam.h"
#include "enemies/EnemyFixture.h"
#include "enemies/VaroEnemyB.h"
#include "enemies/VaroEnemyD.h"
#include "enemies/VaroEnemyShooter.h"
#include "enemies/VaroMoveJump.h"
#include "enemies/VaroMoveRush.h"
#include "enemies/VaroMoveWalk.h"
#include "enemies/VaroScrollEnemy.h"
#include "framework/VaroMono.h"
#include "framework/VaroUtils.h"
#include "hero/HeroFixture.h"
#include "hero/VaroBareer.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "weapons/VaroWeapon.h"

namespace varo::test {
namespace {

constexpr float kHeroStandY = 3.12f; // the hero's position standing on a floor at y = 0

// Keeps the charger's two movements at hand, because its phase is read from which of them is
// active. During the wind-up neither is, so "not walking" does not yet mean "charging".
class ChargerTest : public EnemyTest {
protected:
    // Fills walk and rush, which Charging() and Walking() read without a null check. A test that
    // spawns its charger some other way has to set both itself.
    VaroEnemyB& Charger(float x = 0.0f) {
        auto& enemy = Spawn<VaroEnemyB>("EnemyCharger", {x, 1.05f});
        walk = enemy.GetComponent<VaroMoveWalk>();
        rush = enemy.GetComponent<VaroMoveRush>();
        return enemy;
    }
    bool Charging() const { return rush->m_moveActive && !walk->m_moveActive; }
    bool Walking() const { return walk->m_moveActive && !rush->m_moveActive; }

    VaroMoveWalk* walk = nullptr;
    VaroMoveRush* rush = nullptr;
};

TEST_F(ChargerTest, DetectionBoxLiesInFrontInTheEnemysOwnAxes) {
    Floor();
    VaroEnemyB& enemy = Charger();
    enemy.m_rushDetectRadius = 5.0f;
    enemy.m_rushDetectHeightMax = 2.0f;
    struct Case {
        Vec3 point;
        bool right;
        bool left;
    };
    // No frame is stepped in this test, so the charger stays at this point and the offsets below
    // remain exact.
    const Vec3 at = enemy.GetTransform().Position();
    // With a radius of 5 and a height of 2, a point 3 ahead is inside, 5.5 ahead is too far, and
    // 2.5 above or below is too high or too low. The charger's own position does not count as in
    // front. Mirrored, only the point 3 to the left is inside.
    const Case cases[] = {
        {{3, 0, 0}, true, false},     {{-3, 0, 0}, false, true},     {{5.5f, 0, 0}, false, false},
        {{3, 2.5f, 0}, false, false}, {{3, -2.5f, 0}, false, false}, {{0, 0, 0}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(enemy.DetectForRush(at + c.point), c.right) << c.point.x << ", " << c.point.y;
    }
    VaroUtils::FlipHorizontal(&enemy.Object(), false);
    for (const Case& c : cases) {
        EXPECT_EQ(enemy.DetectForRush(at + c.point), c.left) << "mirrored " << c.point.x << ", " << c.point.y;
    }
}

TEST_F(ChargerTest, TheHeroInFrontStartsAOneSecondWindUpThenTheCharge) {
    Floor();
    VaroEnemyB& enemy = Charger(-12.0f);
    enemy.m_rushDetectRadius = 5.0f;
    // He starts 5.5 ahead, just outside the radius of 5. At 2 a second the charger needs about a
    // quarter of a second to bring him into the box, which shows that sight starts the wind-up and
    // not the spawn.
    VaroHero& hero = SpawnHero({-6.5f, kHeroStandY});
    Step(2);
    EXPECT_TRUE(Walking());
    ASSERT_TRUE(StepUntil([&] { return !Walking(); }, 3.0f)) << "sees him";
    const float standAt = X(enemy);
    EXPECT_NEAR(X(hero) - standAt, 5.0f, 0.3f) << "as he comes into the box";
    EXPECT_TRUE(enemy.WindingUp());
    EXPECT_EQ(enemy.GetAnimator()->CurrentStateName(), "rush");
    // 0.9 s without a charge and then a charge within 0.2 s put the wind-up's length at about one
    // second.
    StepSeconds(0.9f);
    EXPECT_FALSE(Charging()) << "still winding up";
    EXPECT_NEAR(X(enemy), standAt, 0.1f) << "stands still";
    ASSERT_TRUE(StepUntil([&] { return Charging(); }, 0.2f));
    EXPECT_EQ(BodyColor(enemy), VaroMoveRush::k_ChargeColor);
    Step(3);
    EXPECT_NEAR(Velocity(enemy).x, 10.0f, 0.01f);
}

TEST_F(ChargerTest, BehindItOrDematerialisedTheHeroIsNotSeen) {
    Floor();
    VaroEnemyB& enemy = Charger();
    VaroHero& hero = SpawnHero({-3.0f, kHeroStandY});
    StepSeconds(0.5f);
    EXPECT_TRUE(Walking()) << "behind it";
    EXPECT_FALSE(enemy.WindingUp());
    // Standing still keeps the distance to him fixed. Walking() reads the active flags and not the
    // speed, so it still holds.
    enemy.GetComponent<VaroMoveWalk>()->m_speed = 0.0f;
    // Blind while he steps in front and dematerialises.
    enemy.m_rushDetectRadius = 0.0f;
    // He is solid until HoldDemat has run its two frames. With the normal radius he would be seen
    // in them and the wind-up would begin too early.
    hero.PlaceAt({X(enemy) + 4.0f, kHeroStandY, 0.0f});
    HoldDemat(hero, true);
    ASSERT_TRUE(hero.CurrentDemat());
    enemy.m_rushDetectRadius = 9.0f;
    StepSeconds(0.5f);
    EXPECT_TRUE(Walking()) << "dematerialised in front of it";
    // Letting go steps two frames, which is enough for the charger to see him solid and start
    // winding up.
    HoldDemat(hero, false);
    EXPECT_TRUE(enemy.WindingUp());
}

TEST_F(ChargerTest, AfterTheStunAtAWallItWalksAgain) {
    Floor();
    Wall(10.0f);
    VaroEnemyB& enemy = Charger();
    // Three life points, taken over by the reset below, let it survive the wall; with one it would
    // die before any stun could end.
    enemy.LifePoints = 3.0f;
    VaroMono::LevelReset();
    // The hero is just the bait. The charge does not end at him but runs on to the wall at x = 10.
    SpawnHero({3.0f, kHeroStandY});
    ASSERT_TRUE(StepUntil([&] { return Charging(); }, 2.0f));
    ASSERT_TRUE(StepUntil([&] { return rush->IsStunned(); }, 2.0f));
    EXPECT_FALSE(Walking());
    ASSERT_TRUE(StepUntil([&] { return !rush->IsStunned(); }, 2.2f));
    EXPECT_TRUE(Walking());
    EXPECT_FLOAT_EQ(enemy.CurLifePoints(), 2.0f);
}

TEST_F(ChargerTest, ItsSpikesTakeTwoLifePointsFromABarrierAndTheBarrierStopsIt) {
    Floor();
    VaroEnemyB& enemy = Charger();
    InstantiateOptions options;
    options.position = Vec3{9.0f, 2.0f, 0.0f};
    SceneObject* barrierObject = SceneLoader::Instantiate("Bareer", options);
    ASSERT_NE(barrierObject, nullptr);
    auto* barrier = barrierObject->GetComponent<VaroBareer>();
    SpawnHero({3.0f, kHeroStandY});
    ASSERT_TRUE(StepUntil([&] { return !Alive(enemy); }, 4.0f)) << "dies against the barrier";
    // The barrier starts with 5 life points, so 3 left means that the spikes took 2. The charger,
    // with its one life point, dies of the same collision.
    EXPECT_FLOAT_EQ(barrier->m_CurLifePoints, 3.0f);
    EXPECT_TRUE(log.Contains("Bareer Bareer is taking 2 damage. 3 HP left."));
    EXPECT_LT(X(enemy), 9.0f);
}

TEST_F(ChargerTest, ALevelResetDuringTheWindUpOrTheChargeWalksAgain) {
    Floor();
    VaroEnemyB& enemy = Charger();
    const float startX = X(enemy);
    VaroHero& hero = SpawnHero({3.0f, kHeroStandY});
    ASSERT_TRUE(StepUntil([&] { return enemy.WindingUp(); }, 1.0f));
    VaroMono::LevelReset();
    // Moved after the reset and before the next frame, he is already behind the charger when it
    // next looks for him. Left in front, he would set off a new wind-up and hide whether the old
    // one was stopped.
    hero.PlaceAt({-20.0f, kHeroStandY, 0.0f});
    EXPECT_TRUE(Walking()) << "reset in the wind-up";
    // 1.5 s outlasts the whole one-second wind-up, so one that was still running would have turned
    // into a charge by now.
    StepSeconds(1.5f);
    EXPECT_TRUE(Walking()) << "the stopped wind-up does not charge later";
    EXPECT_NEAR(Velocity(enemy).x, 2.0f, 0.01f);

    hero.PlaceAt({X(enemy) + 3.0f, kHeroStandY, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return Charging(); }, 2.0f));
    Step(5);
    VaroMono::LevelReset();
    EXPECT_TRUE(Walking()) << "reset in the charge";
    // Read without stepping: the reset itself puts back position, colour and walk, not a later
    // frame.
    EXPECT_NEAR(X(enemy), startX, 0.01f);
    EXPECT_EQ(BodyColor(enemy), Rgba::White());
    hero.PlaceAt({-20.0f, kHeroStandY, 0.0f});
    Step(5);
    EXPECT_NEAR(Velocity(enemy).x, 2.0f, 0.01f);
    // One subscription however many resets: a wall stun hands back to walking once.
    EXPECT_EQ(rush->m_stunFinished.size(), 1u);
}

TEST_F(ChargerTest, ADematerialisedHeroLetsItWalkThroughHimAndTouchingItSolidKills) {
    Floor(-40.0f, 40.0f);
    // Faces left, towards the hero at -10, which Charger() has no parameter for; hence the two
    // pointers are set here.
    auto& enemy = Spawn<VaroEnemyB>("EnemyCharger", {0.0f, 1.05f}, true);
    walk = enemy.GetComponent<VaroMoveWalk>();
    rush = enemy.GetComponent<VaroMoveRush>();
    VaroHero& hero = SpawnHero({-10.0f, kHeroStandY});
    Step(3);
    HoldDemat(hero, true);
    ASSERT_TRUE(hero.CurrentDemat());
    // To get 3 past him it has to cover 13 units, about 6.5 s at 2 a second, so the 10 s limit
    // leaves some slack.
    ASSERT_TRUE(StepUntil([&] { return X(enemy) < X(hero) - 3.0f; }, 10.0f)) << "walks through him";
    EXPECT_TRUE(Walking()) << "never saw him";
    EXPECT_FALSE(hero.Dying());
    EXPECT_TRUE(log.Contains("Dematerialized hero is avoiding 1 damage."));
    // By now the charger is beyond him and walking away, so turning solid brings neither sight nor
    // contact. Placing him right on it afterwards tests the touch alone.
    HoldDemat(hero, false);
    EXPECT_FALSE(hero.Dying());
    hero.PlaceAt({X(enemy), kHeroStandY, 0.0f});
    Step(2);
    EXPECT_TRUE(hero.Dying()) << "touching it solid";
}

class AmbusherTest : public EnemyTest {
protected:
    // Sets its own radii and duration, so the distances in the tests do not hang on the template.
    // It stands at the hero's height, which makes the distance between them practically the
    // difference in x.
    VaroEnemyD& Ambusher(float x) {
        auto& enemy = Spawn<VaroEnemyD>("EnemyAmbusher", {x, kHeroStandY});
        enemy.m_ShowRadius = 16.0f;
        enemy.m_HideRadius = 18.0f;
        enemy.m_ShowHideDuration = 1.0f;
        return enemy;
    }
    using DState = VaroEnemyD::DState;
};

// The two radii leave a band from 16 to 18 in which nothing changes. At 15 it comes out, at 17 it
// stays out, and at 19 it hides; with a single radius, a hero near the limit would make it
// flicker.
TEST_F(AmbusherTest, ShowsWithinItsShowRadiusAndHidesOnlyBeyondItsHideRadius) {
    Floor(-60.0f, 60.0f);
    VaroEnemyD& enemy = Ambusher(0.0f);
    VaroHero& hero = SpawnHero({-30.0f, kHeroStandY});
    Step(3);
    EXPECT_EQ(enemy.GetDState(), DState::Hidden);
    EXPECT_FALSE(enemy.GetVisible());
    hero.PlaceAt({-15.0f, kHeroStandY, 0.0f});
    Step();
    EXPECT_EQ(enemy.GetDState(), DState::Showing);
    EXPECT_TRUE(enemy.GetVisible());
    EXPECT_TRUE(enemy.GetComponent<BoxCollider>()->Enabled()) << "out: it can be touched and shot";
    // The hero is to its left, so the body's x scale has to be negative.
    EXPECT_LT(enemy.m_BodyRender->GetTransform().LocalScale().x, 0.0f) << "turned towards him";
    StepSeconds(1.02f);
    EXPECT_EQ(enemy.GetDState(), DState::Shown);
    hero.PlaceAt({-17.0f, kHeroStandY, 0.0f});
    StepSeconds(1.0f);
    EXPECT_EQ(enemy.GetDState(), DState::Shown) << "17 is inside the hide radius";
    hero.PlaceAt({-19.0f, kHeroStandY, 0.0f});
    Step();
    EXPECT_EQ(enemy.GetDState(), DState::Hiding);
    StepSeconds(0.9f);
    EXPECT_TRUE(enemy.GetVisible()) << "visible until the phase ends";
    // 0.9 + 0.15 = 1.05 s since the hide began, just past its duration of 1 s.
    StepSeconds(0.15f);
    EXPECT_EQ(enemy.GetDState(), DState::Hidden);
    EXPECT_FALSE(enemy.GetVisible());
    EXPECT_FALSE(enemy.GetComponent<BoxCollider>()->Enabled());
    EXPECT_EQ(enemy.Object().GetComponent<SpriteRenderer>()->color, VaroEnemyD::k_AloneColor)
        << "without a controller its own sprite is red";
    // A reset in the middle of a hide leaves it hidden, its phase over.
    hero.PlaceAt({-15.0f, kHeroStandY, 0.0f});
    StepSeconds(1.1f);
    hero.PlaceAt({-19.0f, kHeroStandY, 0.0f});
    Step();
    ASSERT_EQ(enemy.GetDState(), DState::Hiding);
    VaroMono::LevelReset();
    EXPECT_EQ(enemy.GetDState(), DState::Hidden);
    EXPECT_FALSE(enemy.GetVisible());
    // Longer than what was left of the hide, so a phase that had survived the reset would show
    // itself here.
    StepSeconds(1.5f);
    EXPECT_EQ(enemy.GetDState(), DState::Hidden);
}

TEST_F(AmbusherTest, AControllerLetsOnlyTheFirstOfTheListOutAtOnce) {
    Floor(-60.0f, 60.0f);
    VaroEnemyD& first = Ambusher(0.0f);
    VaroEnemyD& second = Ambusher(4.0f);
    SceneObject& group = Make("Group");
    auto& controller = group.AddComponent<VaroEnemyDController>();
    // The order of this list is the order of precedence: while the first can be out, the second
    // waits.
    controller.m_controlled = {&first, &second};
    VaroHero& hero = SpawnHero({-40.0f, kHeroStandY});
    Step(2);
    // Halfway between them he is 2 from each, well inside both show radii, so the controller alone
    // keeps the second hidden.
    hero.PlaceAt({2.0f, kHeroStandY, 0.0f});
    StepSeconds(2.0f);
    EXPECT_EQ(first.GetDState(), DState::Shown);
    EXPECT_EQ(second.GetDState(), DState::Hidden);
    first.StartHiding();
    StepSeconds(0.5f);
    EXPECT_EQ(second.GetDState(), DState::Hidden) << "a hiding one is still out";
    // 1.1 s after StartHiding the hide of 1 s is over. He is still in range, so both could come
    // out, and the first is chosen again.
    StepSeconds(0.6f);
    EXPECT_EQ(first.GetDState(), DState::Showing) << "first in the list shows again first";
    EXPECT_EQ(second.GetDState(), DState::Hidden);
    // Killed, the first no longer counts: the second comes out.
    first.Damage(5.0f, true);
    Step(2);
    EXPECT_NE(second.GetDState(), DState::Hidden);
    VaroMono::LevelReset();
    EXPECT_EQ(first.GetDState(), DState::Hidden);
    EXPECT_EQ(second.GetDState(), DState::Hidden);
    // The reset also revives the one killed above.
    EXPECT_TRUE(Alive(first));
}

class ScrollTest : public EnemyTest {};

TEST_F(ScrollTest, MovesToItsEndShakingTheCameraAndGoesBackOnAReset) {
    SceneObject& cameraObject = Make("Camera");
    auto& shake = cameraObject.AddComponent<ShakeCam>();
    shake.datas = {{0.1f, 0.3f, 1}}; // one 0.3 s movement per shake
    InstantiateOptions options;
    options.position = Vec3{0.0f, 0.0f, 0.0f};
    SceneObject* hazardObject = SceneLoader::Instantiate("ScrollHazard", options);
    ASSERT_NE(hazardObject, nullptr);
    auto* hazard = hazardObject->GetComponent<VaroScrollEnemy>();
    hazard->EndPoint->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    SceneObject* rocks = hazard->moveObject.Get();
    Step(2);
    EXPECT_TRUE(shake.IsShaking()) << "at once";
    EXPECT_TRUE(hazard->randomSound->IsPlaying());
    // With the two frames before it this makes 1.04 s, or about 2.08 units at 2 a second, inside
    // the tolerance. The first shake, 0.3 s long, is over by then.
    StepSeconds(1.0f);
    EXPECT_NEAR(rocks->GetTransform().Position().x, 2.0f, 0.1f) << "2 units a second";
    EXPECT_FALSE(shake.IsShaking());
    VaroMono::LevelPause(true);
    // The clock reaches about 2.24 s, inside the shake that runs from 2.0 to 2.3 s. A longer or
    // shorter pause would miss it. The rocks stay put meanwhile: a pause stops the movement but
    // not the shaking.
    StepSeconds(1.2f);
    EXPECT_NEAR(rocks->GetTransform().Position().x, 2.0f, 0.1f) << "paused";
    EXPECT_TRUE(shake.IsShaking()) << "the shake at 2 s comes while paused";
    VaroMono::LevelPause(false);
    // 5 s would carry it 10 units with only about 8 to go, so the exact match shows that it is
    // held at the end point.
    StepSeconds(5.0f);
    EXPECT_FLOAT_EQ(rocks->GetTransform().Position().x, 10.0f) << "stops on the end point";
    VaroMono::LevelReset();
    EXPECT_FLOAT_EQ(rocks->GetTransform().Position().x, 0.0f);
}

} // namespace
} // namespace varo::test

namespace varo::test {
namespace {

// Takes weapon and walk from the enemy's own references, so a test can tell whether the enemy
// found them itself.
class ShooterTest : public EnemyTest {
protected:
    VaroEnemyShooter& Shooter(float x, bool facingLeft = false) {
        auto& enemy = Spawn<VaroEnemyShooter>("EnemyShooter", {x, 1.05f}, facingLeft);
        weapon = enemy.m_weapon.Get();
        walk = enemy.m_walk.Get();
        return enemy;
    }
    VaroWeapon* weapon = nullptr;
    VaroMoveWalk* walk = nullptr;
};

TEST_F(ShooterTest, ItShootsTheHeroInFrontWhileItWalksOn) {
    Floor(-40.0f, 40.0f);
    VaroEnemyShooter& enemy = Shooter(-10.0f);
    ASSERT_NE(weapon, nullptr) << "found in its hierarchy";
    ASSERT_NE(walk, nullptr);
    VaroHero& hero = SpawnHero({10.0f, kHeroStandY});
    Step(3);
    EXPECT_FALSE(weapon->targetInRange()) << "20 away: out of its sight";
    EXPECT_NEAR(Velocity(enemy).x, 1.5f, 0.01f);
    // In 6 s at 1.5 a second it covers at most 9 of the 20 units, so it has to see him from 11 or
    // more away.
    ASSERT_TRUE(StepUntil([&] { return weapon->targetInRange(); }, 6.0f)) << "walks until it sees him";
    Step(2);
    // The flag alone does not halt it: m_stop is set here and the speed is still 1.5.
    EXPECT_TRUE(walk->m_stop) << "the walk is told to stop while it sees him";
    EXPECT_NEAR(Velocity(enemy).x, 1.5f, 0.01f) << "in open ground it walks on";
    ASSERT_TRUE(StepUntil([&] { return hero.Dying(); }, 3.0f)) << "its shot kills him";
    EXPECT_TRUE(log.Contains("Hero is taking 1 damage. 0 HP left."));
}

TEST_F(ShooterTest, ABarrierTakesItsShotsAndAResetRestartsTheWeapon) {
    Floor(-40.0f, 40.0f);
    VaroEnemyShooter& enemy = Shooter(0.0f);
    walk = enemy.m_walk.Get();
    // Without speed it keeps its place behind the barrier at 6, with the hero at 9 on the far
    // side, so its shots meet the barrier first.
    walk->m_speed = 0.0f;
    InstantiateOptions options;
    options.position = Vec3{6.0f, 2.0f, 0.0f};
    auto* barrier = SceneLoader::Instantiate("Bareer", options)->GetComponent<VaroBareer>();
    VaroHero& hero = SpawnHero({9.0f, kHeroStandY});
    Step(2);
    ASSERT_FLOAT_EQ(barrier->m_CurLifePoints, 5.0f);
    ASSERT_TRUE(StepUntil([&] { return barrier->m_CurLifePoints < barrier->LifePoints; }, 3.0f));
    EXPECT_FALSE(hero.Dying()) << "the barrier stood in the way";
    EXPECT_TRUE(log.Contains("Bareer Bareer is taking 1 damage. 4 HP left."));

    VaroMono::LevelPause(true);
    EXPECT_FALSE(weapon->Enabled()) << "paused, it holds its fire";
    VaroMono::LevelPause(false);
    EXPECT_TRUE(weapon->Enabled());
    StepSeconds(0.5f);
    VaroMono::LevelReset();
    // No frame runs between the reset and this check, so the full cooldown comes from the reset
    // itself.
    EXPECT_FLOAT_EQ(weapon->m_bulletCoodownLeft, weapon->BulletCooldown) << "the cooldown starts again";
    EXPECT_TRUE(Alive(enemy));
}

} // namespace
} // namespace varo::test

namespace varo::test {
namespace {

// Parts the data left out only skip the steps that need them.
TEST_F(EnemyTest, MissingPartsSkipOnlyTheirSteps) {
    Floor();
    // A scrolling hazard with nothing to move, no end and no sounds.
    SceneObject& hazard = Make("Hazard");
    // Inactive until its sound source is assigned, so the hazard starts with just that one part
    // and nothing to move.
    hazard.SetActive(false);
    auto& scroll = hazard.AddComponent<VaroScrollEnemy>();
    hazard.AddComponent<AudioSource>();
    scroll.randomSound = hazard.GetComponent<AudioSource>();
    hazard.SetActive(true);
    // A jumper without its "GroundCheck" child, a charger without its charge.
    VaroEnemy& jumper = Spawn("EnemyJumper", {-10.0f, 1.15f});
    // Removed at once and not at a later step, so the reset on the next line already runs without
    // the child.
    SceneObject::DestroyImmediate(jumper.Object().FindChild("GroundCheck"));
    VaroMono::LevelReset();
    auto& charger = Spawn<VaroEnemyB>("EnemyCharger", {10.0f, 1.05f});
    // Destroyed first and given a frame, so that the reset after it meets a charger without the
    // component. Its own reference is then cleared too, before the hero appears.
    SceneObject::Destroy(charger.GetComponent<VaroMoveRush>());
    Step();
    VaroMono::LevelReset();
    charger.m_rush.Reset();
    // He stands 3 in front of the charger, where he would normally set off a wind-up. Six seconds
    // give both enemies plenty of time to try the step whose part is gone.
    VaroHero& hero = SpawnHero({13.0f, kHeroStandY});
    StepSeconds(6.0f);
    hero.PlaceAt({-25.0f, kHeroStandY, 0.0f});
    StepSeconds(1.2f);
    EXPECT_EQ(Errors(), 0u);
    EXPECT_FALSE(jumper.GetComponent<VaroMoveJump>()->Airing()) << "never jumps without its ground test";
    EXPECT_TRUE(charger.GetComponent<VaroMoveWalk>()->m_moveActive) << "no charge to wind up to: it walks on";
    EXPECT_FALSE(scroll.Paused());
}

TEST_F(EnemyTest, AWalkerHitFromBehindIsCarriedByTheKnockBack) {
    Floor();
    VaroEnemy& walker = Spawn("EnemyWalker", {0.0f, 1.05f});
    Step(10);
    walker.Damage(1.0f, true); // struck from the right
    Step(5);
    // The walk's speed is 2.5 to the right, so anything below -4 can come only from the
    // knock-back.
    EXPECT_LT(Velocity(walker).x, -4.0f) << "the walk does not take over while it blinks";
    StepSeconds(0.8f);
    EXPECT_NEAR(Velocity(walker).x, 2.5f, 0.01f) << "walking again";
}

} // namespace
} // namespace varo::test
