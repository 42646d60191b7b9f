/*
 * Steps real enemies over boxes of ground and checks how they patrol, hop and charge by the
 * position, facing and velocity they end up with. Each test builds its ground, spawns from a
 * template, then steps 0.02 s frames either for a fixed time or until a condition holds within a
 * time limit. The charge tests first switch the walk off, so that speed, stun and turn come from
 * the charge alone, and count how often it reports its end. Distances and waits depend on one
 * another: a changed speed, delay or wall position can move an event out of its window.
 */
#include "enemies/EnemyFixture.h"
#include "enemies/VaroEnemy.h"
#include "enemies/VaroMoveJump.h"
#include "enemies/VaroMoveRush.h"
#include "enemies/VaroMoveWalk.h"
#include "enemies/simpleEnemy.h"
#include "framework/VaroMono.h"
#include "platform/Time.h"

#include <cmath>

namespace varo::test {
namespace {

using EnemyMovementTest = EnemyTest;

TEST_F(EnemyMovementTest, AWalkerTurnsAtAWallOnceAndWaitsOutTheTurnDelay) {
    Floor();
    Wall(6.0f);
    VaroEnemy& enemy = Spawn("EnemyWalker", {0.0f, 1.05f});
    auto* walk = enemy.GetComponent<VaroMoveWalk>();
    Step(10);
    EXPECT_NEAR(Velocity(enemy).x, 2.5f, 0.01f) << "walks the way it faces";
    ASSERT_TRUE(StepUntil([&] { return !FacingRight(enemy); }, 4.0f)) << "turns at the wall";
    const float turnedAt = X(enemy);
    EXPECT_LT(turnedAt, 6.0f);
    EXPECT_GT(turnedAt, 3.5f);
    // 75 frames at 2.5 a second cover about 3.75, so the bound of 2 leaves room for the turn
    // itself. A second turn in that time would bring it back towards the wall and fail the check.
    StepSeconds(1.5f);
    EXPECT_FALSE(FacingRight(enemy)) << "turned once";
    EXPECT_LT(X(enemy), turnedAt - 2.0f) << "walks away from the wall";
    EXPECT_FALSE(walk->m_stop);
}

TEST_F(EnemyMovementTest, AWalkerTurnsAtACliffAndPatrolsItsLedge) {
    Floor(-8.0f, 8.0f);
    VaroEnemy& enemy = Spawn("EnemyWalker", {0.0f, 1.05f});
    float minX = 0.0f;
    float maxX = 0.0f;
    // 600 frames are 12 s, or 30 units at 2.5 a second. Reaching the right edge and crossing to
    // the left one takes at most 8 + 16 = 24, so both ends are visited.
    for (int i = 0; i < 600; ++i) {
        Step();
        minX = std::min(minX, X(enemy));
        maxX = std::max(maxX, X(enemy));
    }
    EXPECT_GT(Y(enemy), 0.5f) << "never walked off";
    EXPECT_GT(maxX, 5.0f);
    EXPECT_LT(minX, -5.0f) << "reached the other edge after turning";
}

TEST_F(EnemyMovementTest, AWalkerBoxedInStopsAndWalksOnOnceASideOpens) {
    Floor();
    Wall(1.25f); // its look behind reaches 0.4 past its back
    SceneObject& left = Wall(-1.25f);
    VaroEnemy& enemy = Spawn("EnemyWalker", {0.0f, 1.05f});
    auto* walk = enemy.GetComponent<VaroMoveWalk>();
    StepSeconds(3.0f);
    EXPECT_TRUE(walk->m_stop) << "walls on both sides";
    EXPECT_NEAR(X(enemy), 0.0f, 1.0f);
    SceneObject::Destroy(&left);
    // The removed wall filled x from -3.25 to -1.25, so passing -3 means it really went through
    // the gap and did not just shuffle in its old space.
    ASSERT_TRUE(StepUntil([&] { return X(enemy) < -3.0f; }, 5.0f)) << "walks out the open side";
    EXPECT_FALSE(walk->m_stop);
    EXPECT_FALSE(FacingRight(enemy));
}

TEST_F(EnemyMovementTest, AJumperWaitsOnTheGroundThenHopsTheWayItFaces) {
    Floor(-90.0f, 90.0f);
    for (bool mirrored : {false, true}) {
        VaroEnemy& enemy = Spawn("EnemyJumper", {mirrored ? -10.0f : 10.0f, 1.15f}, mirrored);
        auto* jump = enemy.GetComponent<VaroMoveJump>();
        jump->m_jumpDelay = 4.0f;
        jump->m_jumpImpulse = {10.0f, 20.0f};
        // Restarts the wait by hand, so that it counts from the 4 s set above and not from the
        // template's delay.
        jump->TouchGround();
        Step(5);
        ASSERT_FALSE(jump->Airing());
        // The wait runs out 4 s after the landing; the jump is set in that frame.
        const int frames = static_cast<int>(std::lround(3.9f / kFrame));
        // 3.9 / 0.02 rounds to 195 frames; a plain cast could cut it to 194. The wait below then
        // allows 15 more frames for the jump.
        Step(frames);
        EXPECT_FALSE(jump->Airing()) << "still waiting at 3.9 s";
        ASSERT_TRUE(StepUntil([&] { return jump->Airing(); }, 0.3f));
        const Vec2 v = Velocity(enemy);
        EXPECT_NEAR(v.x, mirrored ? -10.0f : 10.0f, 0.01f);
        EXPECT_NEAR(v.y, 20.0f, 0.5f);
        ASSERT_TRUE(StepUntil([&] { return !jump->Airing(); }, 5.0f)) << "lands by contact";
        Step(10);
        EXPECT_FALSE(jump->Airing());
        EXPECT_NEAR(Y(enemy), 1.1f, 0.1f);
        // Ten frames after the landing 0.2 s of the 4 s are gone, so about 3.8 must be left.
        EXPECT_NEAR(jump->JumpDelayLeft(), 4.0f - 10 * kFrame, 0.05f) << "the landing restarts the wait";
        // The first jumper goes before the mirrored one is spawned, so the two runs cannot touch
        // each other.
        SceneObject::Destroy(&enemy.Object());
        Step();
    }
}

TEST_F(EnemyMovementTest, AJumperThatLeftTheGroundLandsOrFindsItByTheDownwardRay) {
    Floor();
    // The ledge's top is at y = 4. With feet 1.1 below its position, a jumper placed at 5.15
    // starts 0.05 above it.
    SceneObject& ledge = Ground("Ledge", {0.0f, 3.0f}, {4.0f, 2.0f});
    VaroEnemy& enemy = Spawn("EnemyJumper", {0.0f, 5.15f});
    auto* jump = enemy.GetComponent<VaroMoveJump>();
    Step(10);
    ASSERT_FALSE(jump->Airing());
    // The ledge goes: it falls without having jumped, and lands by contact.
    SceneObject::Destroy(&ledge);
    Step(2);
    EXPECT_TRUE(jump->Airing());
    ASSERT_TRUE(StepUntil([&] { return !jump->Airing(); }, 2.0f));
    Step(10);
    EXPECT_NEAR(Y(enemy), 1.1f, 0.1f);

    // Held just above the floor (kinematic): no contact lands it, only the ray, 3 s after its
    // last jump (it never jumped: from the start of the run).
    Body* body = enemy.GetComponent<Body>();
    body->SetKinematic(true);
    body->SetVelocity({0.0f, 0.0f});
    // At 1.4 its feet hang 0.3 above the floor: clear of contact, yet near enough for the ray to
    // find the ground.
    enemy.GetTransform().SetPosition({0.0f, 1.4f, 0.0f});
    Step(2);
    ASSERT_TRUE(jump->Airing());
    ASSERT_TRUE(StepUntil([&] { return !jump->Airing(); }, 3.5f)) << "the forced landing";
    EXPECT_GT(Time::Now(), 3.0f);
}

TEST_F(EnemyMovementTest, AJumperTurnsAtAWallItRunsInto) {
    Floor();
    Wall(4.0f);
    VaroEnemy& enemy = Spawn("EnemyJumper", {0.0f, 1.15f});
    auto* jump = enemy.GetComponent<VaroMoveJump>();
    // A low, flat hop, 8 across and 6 up, carries it into the wall's face at x = 4 and not over
    // its top at y = 8.
    jump->m_jumpImpulse = {8.0f, 6.0f};
    ASSERT_TRUE(StepUntil([&] { return !FacingRight(enemy); }, 6.0f));
    EXPECT_LT(X(enemy), 3.0f);
}

// A charger stripped to its charge: walking off, the charge on from the start.
class RushTest : public EnemyTest {
protected:
    // Both the flag and the component of the walk go off, so it cannot set the speed during the
    // charge. MoveInit comes last, once the charge is active and the counter subscribed. Call it
    // once per enemy: another call adds a second subscription, and one ending would count twice.
    VaroMoveRush& Charge(VaroEnemy& enemy) {
        enemy.GetComponent<VaroMoveWalk>()->m_moveActive = false;
        enemy.GetComponent<VaroMoveWalk>()->SetEnabled(false);
        auto* rush = enemy.GetComponent<VaroMoveRush>();
        rush->m_moveActive = true;
        rush->m_stunFinished.emplace_back([this](VaroMoveRush&) { ++finished; });
        rush->MoveInit();
        return *rush;
    }
    // Counts reported endings. A charge turned or halted at a cliff reports one too, without any
    // stun.
    int finished = 0;
};

TEST_F(RushTest, AChargeIntoAWallHurtsKnocksBackAndStunsForTwoSeconds) {
    Floor();
    Wall(8.0f);
    auto& enemy = Spawn<VaroEnemy>("EnemyCharger", {0.0f, 1.05f});
    enemy.LifePoints = 3.0f;
    // The reset refills the current life from the raised LifePoints; without it the wall would
    // kill the charger. It has to come before the charge, which a reset would end.
    VaroMono::LevelReset();
    Step();
    VaroMoveRush& rush = Charge(enemy);
    EXPECT_EQ(BodyColor(enemy), VaroMoveRush::k_ChargeColor);
    Step(3);
    EXPECT_NEAR(Velocity(enemy).x, 10.0f, 0.01f);
    ASSERT_TRUE(StepUntil([&] { return rush.IsStunned(); }, 2.0f));
    EXPECT_FLOAT_EQ(enemy.CurLifePoints(), 2.0f);
    EXPECT_TRUE(enemy.isInKnockBack());
    EXPECT_LT(Velocity(enemy).x, 0.0f) << "knocked back from the wall";
    EXPECT_EQ(finished, 0);
    // The hit's blink covers the stun colour at first, so the colour is read only after 1 s. The
    // checks at 1.9 s and up to 0.3 s later pin the stun's end to about 2 s.
    StepSeconds(1.0f);
    EXPECT_EQ(BodyColor(enemy), VaroMoveRush::k_StunColor) << "grey once the blink is over";
    StepSeconds(0.9f);
    EXPECT_TRUE(rush.IsStunned());
    ASSERT_TRUE(StepUntil([&] { return finished == 1; }, 0.3f));
    EXPECT_FALSE(rush.IsStunned());
    EXPECT_EQ(BodyColor(enemy), Rgba::White()) << "back to its first colour";
}

// The template's single life point is left as it is, so the 1 damage from the wall is enough to
// kill.
TEST_F(RushTest, AOneLifeChargerDiesAgainstTheWall) {
    Floor();
    Wall(8.0f);
    auto& enemy = Spawn<VaroEnemy>("EnemyCharger", {0.0f, 1.05f});
    Step();
    Charge(enemy);
    ASSERT_TRUE(StepUntil([&] { return !Alive(enemy); }, 2.0f));
}

TEST_F(RushTest, AChargeAtACliffTurnsAndEndsWithoutAStun) {
    Floor(-20.0f, 6.0f);
    auto& enemy = Spawn<VaroEnemy>("EnemyCharger", {0.0f, 1.05f});
    // With no speed it stays at x = 0, facing right, while the turn delay runs out. The charge
    // then has its full run of 6 units to the edge.
    enemy.GetComponent<VaroMoveWalk>()->m_speed = 0.0f;
    StepSeconds(1.1f); // past the turn delay
    VaroMoveRush& rush = Charge(enemy);
    ASSERT_TRUE(StepUntil([&] { return finished > 0; }, 2.0f));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(FacingRight(enemy));
    EXPECT_FALSE(rush.IsStunned());
    EXPECT_FLOAT_EQ(enemy.CurLifePoints(), 1.0f);
    Step(2);
    EXPECT_GT(Y(enemy), 0.5f) << "did not fall";
    EXPECT_LT(Velocity(enemy).x, 0.0f) << "the turn took its speed round";
}

TEST_F(RushTest, AChargeAtACliffTooSoonAfterATurnHaltsAtTheEdge) {
    Floor(-20.0f, 6.0f);
    auto& enemy = Spawn<VaroEnemy>("EnemyCharger", {0.0f, 1.05f});
    Step();
    Charge(enemy); // within the turn delay of its set-up
    ASSERT_TRUE(StepUntil([&] { return finished > 0; }, 2.0f));
    EXPECT_TRUE(FacingRight(enemy)) << "the turn was refused";
    // Still charging at 10 a second, it would be 10 units on by now and well off the floor, which
    // ends at x = 6.
    StepSeconds(1.0f);
    EXPECT_GT(Y(enemy), 0.5f) << "did not run over the edge";
    EXPECT_LT(X(enemy), 6.0f);
}

} // namespace
} // namespace varo::test

namespace varo::test {
namespace {

TEST_F(EnemyMovementTest, TheSimplePatrollerTurnsWhenItsSightLineMeetsAnything) {
    Floor();
    Wall(5.0f);
    SceneObject& object = Make("Patroller");
    // Kept inactive while it is put together, so the patrol starts with its speed and both sight
    // points already set.
    object.SetActive(false);
    object.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    object.AddComponent<Body>().freezeRotation = true;
    object.AddComponent<BoxCollider>().size = {1.0f, 1.0f};
    SceneObject& start = Make("SightStart", &object);
    // The sight line runs from 0.6 to 1.0, starting outside the box's half width of 0.5 so that it
    // does not meet its own collider. It reaches the wall at 5 when the patroller is near x = 4.
    // As children, both points swap sides when the scale is mirrored.
    start.GetTransform().SetLocalPosition({0.6f, 0.0f, 0.0f});
    SceneObject& end = Make("SightEnd", &object);
    end.GetTransform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    auto& patrol = object.AddComponent<simpleEnemy>();
    patrol.velocity = 3.0f;
    patrol.sightStart = &start;
    patrol.sightEnd = &end;
    object.SetActive(true);
    ASSERT_TRUE(StepUntil([&] { return patrol.colliding; }, 3.0f));
    EXPECT_LT(object.GetTransform().LocalScale().x, 0.0f);
    EXPECT_FLOAT_EQ(patrol.velocity, -3.0f);
    // Half a second at 3 a second takes it about 1.5 back from x = 4, to roughly 2.5.
    StepSeconds(0.5f);
    EXPECT_LT(object.GetTransform().Position().x, 3.5f) << "walks back";
}

} // namespace
} // namespace varo::test
