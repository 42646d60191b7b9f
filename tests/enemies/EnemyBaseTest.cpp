/*
 * Checks what enemies share: the type read from the object name, damage, knock-back and death,
 * turning, level reset, pause, and the line cast that ignores triggers. Most tests put a still
 * enemy on a floor, call its methods directly, and step time to watch the blinking or the delays
 * run out. Damage either starts the knock-back with its blink or kills. A killed enemy's object is
 * kept, which lets a level reset bring it back.
 */
#include "enemies/EnemyFixture.h"
#include "enemies/VaroEnemy.h"
#include "framework/VaroMono.h"
#include "platform/Time.h"
#include "platform/audio/AudioSource.h"
#include "progress/VaroSave.h"

#include <string>
#include <vector>

namespace varo::test {
namespace {

// A still enemy in code: a body on a floor, one sprite on a child and one on itself.
class EnemyBaseTest : public EnemyTest {
protected:
    VaroEnemy& MakeEnemy(const std::string& name = "ENM__TypeA_Test", float life = 1.0f) {
        SceneObject& object = Make(name);
        // The object stays inactive while it is put together, so life, effect name, body and
        // sprites are all in place when it becomes active.
        object.SetActive(false);
        object.SetTag("VaroEnemy");
        object.SetLayer(Layers::NameToLayer("Enemies"));
        // The box is 2 high and centred at y = 1, so its underside is at y = 0.
        object.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
        object.AddComponent<Body>().freezeRotation = true;
        object.AddComponent<BoxCollider>().size = {2.0f, 2.0f};
        object.AddComponent<SpriteRenderer>();
        object.AddComponent<AudioSource>();
        Make("Body", &object).AddComponent<SpriteRenderer>();
        auto& enemy = object.AddComponent<VaroEnemy>();
        enemy.LifePoints = life;
        enemy.FxEnemyDeath = "FxEnemyDeath";
        object.SetActive(true);
        return enemy;
    }
};

TEST_F(EnemyBaseTest, TheTypeComesFromTheObjectName) {
    struct Case {
        const char* name;
        const char* type;
        const char* subType;
    };
    // A type needs the ENM__ prefix, Type with its letter, and at least one more character. That
    // character is dropped whatever it is, so TypeCX gives TypeC with an empty subtype and not X.
    // Names that do not fit leave both strings empty.
    const Case cases[] = {
        {"ENM__TypeA_Walker", "TypeA", "Walker"},
        {"ENM__TypeB", "", ""}, // ends right after the type letter
        {"ENM__TypeB_", "TypeB", ""},
        {"ENM__TypeCX", "TypeC", ""},
        {"ENM__Foo_Bar", "", ""},
        {"TypeA_Walker", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string type;
        std::string subType;
        VaroEnemy::ParseName(c.name, type, subType);
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(subType, c.subType) << c.name;
    }
    Floor();
    VaroEnemy& enemy = MakeEnemy("ENM__TypeD_Hider");
    EXPECT_EQ(enemy.NameType(), "TypeD");
    EXPECT_EQ(enemy.NameSubType(), "Hider");
    EXPECT_EQ(enemy.GetTypedTrigger("jumping"), "TypeD_jumping");
}

TEST_F(EnemyBaseTest, DamageKnocksBackUntilTheLifeIsGoneThenKills) {
    struct Case {
        float life;
        std::vector<float> hits;
        float left;
        bool killed;
    };
    // Life is not clamped at zero: 1 life hit for 5 leaves -4. Reaching exactly 0 already kills,
    // and a second hit during the knock-back still counts.
    const Case cases[] = {
        {1.0f, {0.5f}, 0.5f, false},       {1.0f, {0.5f, 0.5f}, 0.0f, true}, {1.0f, {1.0f}, 0.0f, true},
        {3.0f, {1.0f, 1.0f}, 1.0f, false}, {1.0f, {5.0f}, -4.0f, true},
    };
    Floor();
    for (const Case& c : cases) {
        VaroEnemy& enemy = MakeEnemy("ENM__TypeA_Test", c.life);
        Step();
        for (float hit : c.hits) {
            enemy.Damage(hit, true);
        }
        EXPECT_FLOAT_EQ(enemy.CurLifePoints(), c.left) << c.life << " hit " << c.hits.size() << " times";
        EXPECT_EQ(!Alive(enemy), c.killed) << c.life;
        if (!c.killed) {
            EXPECT_TRUE(enemy.isInKnockBack()) << c.life;
        }
        // The old enemy is removed and a frame passes before the next one is made in the same
        // place.
        SceneObject::Destroy(&enemy.Object());
        Step();
    }
    // The message gives the life before the hit, the damage and the life left, here from the case
    // of two 0.5 hits on 1 life.
    EXPECT_TRUE(log.Contains("Ennemy ENM__TypeA_Test was 1 HP. It's taking 0.5 damage. 0.5 hp remaining."));
    EXPECT_TRUE(log.Contains("Ennemy ENM__TypeA_Test was 0.5 HP. It's taking 0.5 damage. 0 hp remaining."));
}

TEST_F(EnemyBaseTest, AKillCountsInTheSlotAndLeavesADeathEffectForTwoSeconds) {
    Floor();
    SceneObject& root = Make("Save");
    auto& save = root.AddComponent<VaroSave>();
    VaroEnemy& enemy = MakeEnemy();
    Step();
    // The kill is measured as a difference, so the test does not depend on what the save slot
    // already holds.
    const int before = save.GameData().CollectiblesData.NbrEnemiesKill;
    enemy.Damage(1.0f, false);
    EXPECT_FALSE(Alive(enemy));
    EXPECT_EQ(save.GameData().CollectiblesData.NbrEnemiesKill, before + 1);
    SceneObject* fx = enemy.instantiateFXEnemyDeath.Get();
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->ActiveInHierarchy());
    EXPECT_NEAR(fx->GetTransform().Position().x, X(enemy), 1e-4f);
    EXPECT_EQ(Errors(), 0u) << "the effect carries its audio source";
    // The two waits bracket the 2 s lifetime: the copy is there at 1.9 s and gone at 2.1 s.
    StepSeconds(1.9f);
    EXPECT_NE(enemy.instantiateFXEnemyDeath.Get(), nullptr);
    StepSeconds(0.2f);
    EXPECT_EQ(enemy.instantiateFXEnemyDeath.Get(), nullptr) << "the copy is gone after 2 s";
}

TEST_F(EnemyBaseTest, KnockBackPushesAwayFromTheHitAndHoldsWhileItBlinks) {
    Floor();
    VaroEnemy& enemy = MakeEnemy("ENM__TypeA_Test", 10.0f);
    Step();
    EXPECT_EQ(enemy.KnockBackVelocity(true), (Vec2{-5.0f, 10.0f})) << "struck from the right: pushed left";
    EXPECT_EQ(enemy.KnockBackVelocity(false), (Vec2{5.0f, 10.0f}));

    enemy.Damage(1.0f, true);
    // The velocity is read before any step, so gravity has not yet changed it.
    EXPECT_EQ(Velocity(enemy), (Vec2{-5.0f, 10.0f}));
    const Rgba blink = enemy.BlinkColor();
    EXPECT_EQ(BodyColor(enemy), blink) << "first step shows the hit colour";
    EXPECT_EQ(enemy.Object().GetComponent<SpriteRenderer>()->color, blink) << "the object's own sprite too";
    StepSeconds(0.14f);
    EXPECT_EQ(BodyColor(enemy), Rgba::White()) << "second step";
    StepSeconds(0.12f);
    EXPECT_EQ(BodyColor(enemy), blink);
    EXPECT_TRUE(enemy.isInKnockBack());
    // A second hit 0.3 s in keeps it knocked back until its own blinking ends, 0.9 s in all.
    StepSeconds(0.06f);
    enemy.Damage(1.0f, false);
    StepSeconds(0.38f);
    // The second hit came at 0.32 s. The first blink would be over by now, so only the second one
    // can still hold the knock-back; at 1.0 s that has ended too.
    EXPECT_TRUE(enemy.isInKnockBack()) << "0.7 s: the second blink still runs";
    StepSeconds(0.3f);
    EXPECT_FALSE(enemy.isInKnockBack());
    EXPECT_EQ(BodyColor(enemy), Rgba::White());
}

TEST_F(EnemyBaseTest, TheDefaultHitColourIsBroughtIntoRangeSoTheBlinkShows) {
    Floor();
    VaroEnemy& enemy = MakeEnemy();
    // Channels above 1 are taken as 0 to 255 and divided by 255, so 160 becomes about 0.63.
    // Clamping alone would turn all three to 1, which is white, and the blink could not be seen.
    // Alpha is already 1 and must not be divided.
    enemy.colorHit = Rgba{160.0f, 50.0f, 50.0f, 1.0f}; // the class default
    const Rgba c = enemy.BlinkColor();
    EXPECT_NEAR(c.r, 160.0f / 255.0f, 1e-5f);
    EXPECT_NEAR(c.g, 50.0f / 255.0f, 1e-5f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
    EXPECT_NE(c, Rgba::White());
    enemy.colorHit = Rgba{0.9f, 0.2f, -0.5f, 1.0f};
    // No channel is above 1 here, so nothing is divided and only the negative blue is raised to 0.
    EXPECT_EQ(enemy.BlinkColor(), (Rgba{0.9f, 0.2f, 0.0f, 1.0f})) << "a 0..1 colour is only clamped";
}

TEST_F(EnemyBaseTest, TurnsAreSpacedByTheMinimumDelayUnlessForced) {
    Floor();
    VaroEnemy& enemy = MakeEnemy();
    Step();
    // The first turn is asked for after more than 1 s, so the minimum delay cannot refuse it.
    StepSeconds(1.02f);
    EXPECT_TRUE(enemy.Turn(false, false));
    EXPECT_FALSE(FacingRight(enemy));
    StepSeconds(0.5f);
    EXPECT_FALSE(enemy.Turn(false, false)) << "within 1 s of the last turn";
    EXPECT_FALSE(FacingRight(enemy));
    // Only 0.5 s have passed since the last turn, so the force argument alone lets this one
    // through.
    EXPECT_TRUE(enemy.Turn(false, true)) << "forced";
    EXPECT_TRUE(FacingRight(enemy));
    enemy.m_TurnMinimumDelay = 0.0f;
    // This comes in the same frame as the forced turn, which shows that a delay of 0 puts no limit
    // on turning.
    EXPECT_TRUE(enemy.Turn(false, false)) << "no delay";
}

TEST_F(EnemyBaseTest, ALevelResetBringsAKilledOrBlinkingEnemyBackWhole) {
    Floor();
    VaroEnemy& killed = MakeEnemy("ENM__TypeA_Killed", 1.0f);
    VaroEnemy& blinking = MakeEnemy("ENM__TypeA_Blinking", 3.0f);
    blinking.GetTransform().SetPosition({5.0f, 1.0f, 0.0f});
    Step();
    killed.Damage(2.0f, true);
    blinking.Damage(1.0f, true);
    // A few frames let the blink routine get under way, so the reset has a running one to stop.
    Step(3);
    ASSERT_FALSE(Alive(killed));
    ASSERT_TRUE(blinking.isInKnockBack());
    VaroMono::LevelReset();
    EXPECT_TRUE(Alive(killed));
    EXPECT_FLOAT_EQ(killed.CurLifePoints(), 1.0f);
    EXPECT_FLOAT_EQ(blinking.CurLifePoints(), 3.0f);
    EXPECT_FALSE(blinking.isInKnockBack()) << "the blinking stopped with the reset";
    EXPECT_EQ(BodyColor(blinking), Rgba::White());
    EXPECT_EQ(Velocity(blinking), (Vec2{0.0f, 0.0f}));
    // A routine that survived the reset would set the hit colour or end the knock-back during this
    // second.
    StepSeconds(1.0f);
    EXPECT_EQ(BodyColor(blinking), Rgba::White()) << "no stopped routine paints it later";
    // The 0.5 hit would kill an enemy still at the -1 life it was left with, so surviving it
    // proves the life was refilled.
    killed.Damage(0.5f, true);
    EXPECT_TRUE(Alive(killed)) << "full life again";
}

TEST_F(EnemyBaseTest, APauseFreezesTheBodyAndGivesItsVelocityBack) {
    Floor();
    VaroEnemy& enemy = MakeEnemy();
    Step();
    // No step is taken between setting and checking the velocity, so it must come back exactly as
    // it was stored when the pause began.
    enemy.GetComponent<Body>()->SetVelocity({3.0f, 0.0f});
    VaroMono::LevelPause(true);
    EXPECT_TRUE(enemy.GetComponent<Body>()->IsKinematic());
    EXPECT_EQ(Velocity(enemy), (Vec2{0.0f, 0.0f}));
    VaroMono::LevelPause(false);
    EXPECT_FALSE(enemy.GetComponent<Body>()->IsKinematic());
    EXPECT_EQ(Velocity(enemy), (Vec2{3.0f, 0.0f}));
}

TEST_F(EnemyBaseTest, TheLineCastSkipsTriggers) {
    Floor();
    SceneObject& sensor = Make("Sensor");
    sensor.GetTransform().SetPosition({5.0f, 1.0f, 0.0f});
    auto& box = sensor.AddComponent<BoxCollider>();
    box.size = {1.0f, 1.0f};
    box.isTrigger = true;
    Ground("Post", {10.0f, 1.0f}, {1.0f, 2.0f});
    Step();
    // The line at y = 1 crosses the sensor at x = 4.5 to 5.5 before it reaches the post, and must
    // report the post. The shorter line ends at x = 7 and meets only the sensor, so it reports no
    // hit.
    const RaycastHit hit = VaroEnemy::LineCastNoTrigger({0.0f, 1.0f}, {20.0f, 1.0f});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->Object().Name(), "Post");
    EXPECT_FALSE(VaroEnemy::LineCastNoTrigger({0.0f, 1.0f}, {7.0f, 1.0f}));
}

} // namespace
} // namespace varo::test
