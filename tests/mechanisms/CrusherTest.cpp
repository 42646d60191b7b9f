/*
 * Runs four hazards in frames of 0.02 s and checks where they are, when they hurt and what a retry
 * or a pause does to them. The smasher and the rolling rock are template copies placed by the
 * fixture, while the pillars and the damage zone are assembled in code. The tests alternate Step,
 * which moves clocks and physics on, with reads of the components' own fields. Several checks
 * follow LevelReset or LevelPause with no Step between, so those calls have to take effect at once
 * and not on the next frame.
 */
#include "mechanisms/MechanismFixture.h"
#include "mechanisms/VaroDamageZone.h"
#include "mechanisms/VaroPillars.h"
#include "mechanisms/VaroRollingRock.h"
#include "mechanisms/VaroSmasher.h"
#include "platform/Layers.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/SpriteRenderer.h"
#include "weapons/EnemyRole.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// ---- Smasher

class SmasherTest : public MechanismFixture {
protected:
    // The shipped smasher with its head at (0, 10) and its end 6 below.
    void SetUp() override {
        MechanismFixture::SetUp();
        SceneObject& o = Place("Smasher", {0.0f, 10.0f});
        smasher = o.GetComponent<VaroSmasher>();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use the
        // smasher without checking it again.
        ASSERT_NE(smasher, nullptr);
        ASSERT_TRUE(smasher->m_Collider);
    }
    float HeadY() const { return smasher->m_smasher->GetTransform().Position().y; }
    // Harm is read from the zone's collider: the smasher hurts exactly while that collider is
    // enabled.
    bool Harmful() const { return smasher->m_Collider->Enabled(); }
    // One audio source serves both the warning and the hit clip, so playing alone proves nothing;
    // the clip has to match as well.
    bool Playing(const ClipHandle& clip) const {
        const AudioSource* source = smasher->audioSource.Get();
        return source->IsPlaying() && source->clip == clip;
    }

    VaroSmasher* smasher = nullptr;
};

// Follows one full cycle: warning, strike, rest, climb and the next warning. Each phase is reached
// with StepUntil and then measured over a single frame, so the speed checks don't depend on the
// exact frame at which a phase begins.
TEST_F(SmasherTest, ShakesStrikesRestsClimbsAndStartsOver) {
    // A shake range of 2 gives the bounds checked below: the head stays between 10 and 10 - 2 = 8.
    smasher->m_rangeShake = 2.0f;
    const float warningLength = smasher->audioWarning.Get()->Length();
    // Warning: 2 s of shaking towards the end, harmless; its sound starts its own length early.
    for (int f = 1; f <= 99; ++f) {
        // 99 frames are 1.98 s, one frame short of the 2 s warning, so the strike can't begin
        // inside this loop.
        Step();
        ASSERT_FALSE(Harmful()) << f;
        ASSERT_LE(HeadY(), 10.0f);
        ASSERT_GE(HeadY(), 8.0f);
        const float left = 2.0f - static_cast<float>(f) * kDt;
        // The extra kDt allows the sound to start one frame early. Nothing is asserted in that
        // frame; the check after the loop covers the start itself.
        if (left > warningLength + kDt) {
            ASSERT_FALSE(Playing(smasher->audioWarning)) << f;
        }
    }
    EXPECT_TRUE(Playing(smasher->audioWarning));
    // Strike: 40 units per second with the zone on.
    ASSERT_TRUE(StepUntil([&] { return HeadY() < 9.0f && Harmful(); }, 10));
    // The shaking alone can bring the head below 9, which is why the wait above also asks for the
    // zone to be on. One frame of strike is 40 * 0.02 = 0.8 units, so the next step still ends
    // well above the stop at 4 and isn't cut short.
    const float y0 = HeadY();
    Step();
    EXPECT_NEAR(y0 - HeadY(), 40.0f * kDt, 1e-3f);
    EXPECT_TRUE(Harmful());
    // Rest at the end for 2 s, harmful, with the hit sound.
    ASSERT_TRUE(StepUntil([&] { return HeadY() == 4.0f; }, 20));
    // The wait above compares with == on purpose: the head must land exactly on its end position,
    // not overshoot it by part of a 0.8 step.
    EXPECT_TRUE(smasher->m_IsMovedDown);
    // 95 frames are 1.9 s, just inside the 2 s rest. The wait for the climb then has 10 frames for
    // the 0.1 s that is left.
    Step(95);
    EXPECT_EQ(HeadY(), 4.0f);
    EXPECT_TRUE(Harmful());
    EXPECT_TRUE(Playing(smasher->audioHit));
    // Climb at 20 units per second, harmless, then a new warning.
    ASSERT_TRUE(StepUntil([&] { return HeadY() > 4.0f; }, 10));
    // One frame of climb is 20 * 0.02 = 0.4 units, so the 6 units back up take about 15 frames,
    // well within the 40 allowed for the new warning.
    const float y1 = HeadY();
    Step();
    EXPECT_NEAR(HeadY() - y1, 20.0f * kDt, 1e-3f);
    EXPECT_FALSE(Harmful());
    // The lower bound of 1.5 rejects the spent timer of the first warning; only a timer that was
    // refilled to 2 and has begun to run down passes.
    ASSERT_TRUE(
        StepUntil([&] { return smasher->m_shakingTime < 2.0f && smasher->m_shakingTime > 1.5f; }, 40));
    EXPECT_FALSE(smasher->m_IsMovedUp) << "the cycle started over";
}

TEST_F(SmasherTest, RetryMidStrikePutsTheHeadBackWithANewWarning) {
    // The first strike comes after about 100 frames of warning, so 200 frames are enough to catch
    // the head on its way down.
    ASSERT_TRUE(StepUntil([&] { return HeadY() < 7.0f; }, 200));
    VaroMono::LevelReset();
    EXPECT_EQ(HeadY(), 10.0f);
    EXPECT_FLOAT_EQ(smasher->m_shakingTime, 2.0f);
    EXPECT_FLOAT_EQ(smasher->m_PauseAfterHit, 2.0f);
    EXPECT_FALSE(smasher->m_IsMovedDown || smasher->m_IsPaused || smasher->m_IsMovedUp ||
                 smasher->m_FxActive);
    // 20 frames would take 0.4 s off the warning, so an unchanged timer shows that the pause holds
    // the countdown and not just the head.
    VaroMono::LevelPause(true);
    Step(20);
    EXPECT_EQ(HeadY(), 10.0f) << "paused";
    EXPECT_FLOAT_EQ(smasher->m_shakingTime, 2.0f);
}

TEST_F(SmasherTest, StrikeOnTheHeroKillsHim) {
    Floor();
    VaroHero& hero = SpawnHero({0.0f, kFeet + 0.02f});
    hero.IsInvincible = false;
    Step(5);
    // The end low enough for the damage zone to reach his head.
    smasher->m_EndPosition->GetTransform().SetPosition({0.0f, 4.2f, 0.0f});
    // From 10 down to 4.2 is 5.8 units, about 8 frames of strike after 100 of warning; 300 frames
    // leave a wide margin.
    ASSERT_TRUE(StepUntil([&] { return hero.Dying(); }, 300));
    EXPECT_TRUE(log.Contains("hit", LogLevel::Info));
    EXPECT_GT(smasher->m_shakingTime, -1.0f);
}

// ---- Damage zone

// An enemy as the damage rules see one.
class EnemyStandIn : public Component, public EnemyRole {
public:
    // A running total over all the cases, so each case compares it with the value read just before
    // its zone is switched on.
    float taken = 0.0f;
    void Damage(float damage, bool) override { taken += damage; }
    bool IsInKnockBack() const override { return false; }
};

using DamageZoneTest = MechanismFixture;

// The zone is switched on over bodies already inside it, as the smasher does when it strikes.
TEST_F(DamageZoneTest, EnablingTheZoneOverABodyHurtsWhatItMay) {
    VaroHero& hero = StandingHero();
    hero.IsInvincible = false;
    // The two cases that hurt him cost 2 points each, 4 in all, so 5 points keep him alive to the
    // end of the loop.
    hero.m_LifePoints = 5.0f;
    VaroMono::LevelReset();
    Step(3);
    SceneObject& enemy = Make("Enemy");
    enemy.SetTag("VaroEnemy");
    enemy.SetLayer(Layers::NameToLayer("Enemies"));
    enemy.GetTransform().SetPosition({6.0f, 1.0f, 0.0f});
    // A kinematic body isn't pulled by gravity, so the enemy stays at its height with no ground
    // under it.
    enemy.AddComponent<Body>().bodyType = BodyType::Kinematic;
    enemy.AddComponent<BoxCollider>().size = {1.0f, 1.0f};
    auto& standIn = enemy.AddComponent<EnemyStandIn>();

    struct Case {
        bool player, enemies;
        float heroLoss, enemyLoss;
    };
    // He loses 2 because two of his colliders enter the zone, the enemy 1 because it has a single
    // box.
    const Case cases[] = {{true, true, 2.0f, 1.0f}, {false, true, 0.0f, 1.0f}, {true, false, 2.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player << c.enemies);
        SceneObject& zone = Make("Zone");
        zone.GetTransform().SetPosition({3.0f, 1.0f, 0.0f});
        auto& box = zone.AddComponent<BoxCollider>();
        // Centred on x = 3, the zone covers x from -3 to 9 and y from 0 to 2, so the enemy's box
        // at x = 6 lies wholly inside.
        box.size = {12.0f, 2.0f};
        box.isTrigger = true;
        // Off before the steps below, so that nothing enters while the zone is being set up and
        // the life read afterwards is the true starting value.
        box.SetEnabled(false);
        auto& dz = zone.AddComponent<VaroDamageZone>();
        dz.DamagesPlayer = c.player;
        dz.DamagesEnnemy = c.enemies;
        Step(2);
        const float life = hero.LifePoints();
        const float taken = standIn.taken;
        box.SetEnabled(true);
        Step(10);
        // His body and his hit box each enter once; staying inside hurts no more.
        EXPECT_FLOAT_EQ(life - hero.LifePoints(), c.heroLoss);
        EXPECT_FLOAT_EQ(standIn.taken - taken, c.enemyLoss);
        SceneObject::Destroy(&zone);
        // This step lets the destruction take effect, so zones of two cases never overlap.
        Step();
    }
}

// ---- Pillars

class PillarTest : public MechanismFixture {
protected:
    // A pillar built in code: a 2 x 1 top piece, set up when activated.
    VaroPillars& Pillar(int iterations, bool bottomSpikes, int listedTiles = 0) {
        SceneObject& o = Make("Pillar");
        // Inactive while it is being filled in: the set-up runs on activation and must find the
        // top piece, offsets and listed tiles already there.
        o.SetActive(false);
        SceneObject& topPiece = Make("Top", &o);
        auto& sprite = topPiece.AddComponent<SpriteRenderer>();
        sprite.shape = ShapeKind::Rectangle;
        sprite.size = {2.0f, 1.0f};
        auto& p = o.AddComponent<VaroPillars>();
        p.top.Reset(&topPiece);
        p.iterations = iterations;
        p.offsetTop = 1.0f;
        p.offsetTiles = 1.0f;
        p.onBottom = bottomSpikes;
        p.spikesTemplateBottom = "PillarSpikes";
        p.offsetSpikeBottom = 0.5f;
        p.start = {0.0f, 0.0f, 0.0f};
        p.end = {0.0f, 10.0f, 0.0f};
        for (int i = 0; i < listedTiles; ++i) {
            p.tiles.emplace_back(&Make("Old" + std::to_string(i), &o));
        }
        o.SetActive(true);
        return p;
    }
    static float Y(const Ref<SceneObject>& o) { return o->GetTransform().Position().y; }
};

TEST_F(PillarTest, BuildsItsTilesSpikesAndCollider) {
    VaroPillars& p = Pillar(3, true);
    ASSERT_EQ(p.tiles.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.tiles[i]->Name(), "Tile_" + std::to_string(i));
        // offsetTop puts the first tile at -1 and offsetTiles each further one 1 lower: -1, -2,
        // -3. The spikes then sit offsetSpikeBottom under the last, at -3 - 0.5 = -3.5.
        EXPECT_FLOAT_EQ(Y(p.tiles[i]), -1.0f - static_cast<float>(i));
        EXPECT_EQ(p.tiles[i]->Parent(), &p.Object());
    }
    ASSERT_TRUE(p.bottomSpike);
    EXPECT_EQ(p.bottomSpike->Name(), "Spikes_Bottom");
    EXPECT_FLOAT_EQ(Y(p.bottomSpike), -3.5f) << "below the lowest tile";
    ASSERT_TRUE(p.coll);
    // The top piece is 1 high and centred on 0, so its top is at 0.5; the lowest tile ends at
    // -3.5. That is a height of 4 with its centre at -1.5.
    EXPECT_EQ(p.coll->size, (Vec2{2.0f, 4.0f}));
    EXPECT_EQ(p.coll->offset, (Vec2{0.0f, -1.5f})) << "from the top piece's top to the last tile's bottom";
}

TEST_F(PillarTest, TilesListedBeforeAreRebuiltToTheCountAsked) {
    // Fewer tiles than asked for, just as many, and more.
    for (int listed : {2, 3, 5}) {
        SCOPED_TRACE(listed);
        VaroPillars& p = Pillar(3, false, listed);
        ASSERT_EQ(p.tiles.size(), 3u);
        EXPECT_EQ(p.tiles[2]->Name(), "Tile_2");
        EXPECT_EQ(p.coll->size, (Vec2{2.0f, 4.0f}));
        // The old tiles are still looked up by name after a frame, because destroyed objects may
        // remain until then.
        Step();
        EXPECT_EQ(p.Object().FindChild("Old0"), nullptr);
        SceneObject::Destroy(&p.Object());
        Step();
    }
}

TEST_F(PillarTest, TravelsLegsBackAndForthAndKeepsItsClockOnRetry) {
    VaroPillars& p = Pillar(1, false);
    // 10 units in 2 s is 0.1 per frame. After 51 frames the pillar has covered 50 frames of
    // travel, 5.0 units; a 51st would give 5.1 and miss the 0.05 tolerance.
    p.time = 2.0f;
    // Sampled along the first leg (one physics step per frame), then the turn back.
    Step(51);
    EXPECT_NEAR(p.GetTransform().Position().y, 5.0f, 0.05f);
    Step(50);
    EXPECT_NEAR(p.GetTransform().Position().y, 10.0f, 0.05f);
    ASSERT_TRUE(StepUntil([&] { return p.goStart; }, 3));
    Step(2);
    const float y = p.GetTransform().Position().y;
    Step();
    EXPECT_NEAR(y - p.GetTransform().Position().y, 10.0f * kDt / 2.0f, 1e-3f)
        << "coming back at the same pace";
    // A leg of 2 s is 100 frames, some of them already stepped above, so 104 leaves only a few to
    // spare.
    ASSERT_TRUE(StepUntil([&] { return !p.goStart; }, 104)) << "the second leg lasts as long";
    EXPECT_NEAR(p.GetTransform().Position().y, 0.0f, 0.15f);
    // A retry places it at startAt; its clock goes on, so the next frame resumes the leg time.
    const float clock = p.currentTime;
    // Halfway between 0 and 10, hence the 5 expected right after the reset.
    p.startAt = 0.5f;
    VaroMono::LevelReset();
    EXPECT_NEAR(p.GetTransform().Position().y, 5.0f, 1e-4f);
    EXPECT_EQ(p.currentTime, clock);
    VaroMono::LevelPause(true);
    Step();
    EXPECT_GT(p.currentTime, clock) << "pillars move through a pause";
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(PillarTest, OrientingFacesTheSameWayAfterEveryRetry) {
    VaroPillars& p = Pillar(1, false);
    p.orient = true;
    p.end = {-10.0f, 0.0f, 0.0f};
    // The first reset applies the new end and orientation and gives the reference. If a reset
    // turned the pillar from its current rotation instead of setting it afresh, the later ones
    // would drift away from it.
    VaroMono::LevelReset();
    const Vec3 up = p.GetTransform().Up();
    for (int i = 0; i < 3; ++i) {
        VaroMono::LevelReset();
        EXPECT_NEAR(p.GetTransform().Up().x, up.x, 1e-4f);
        EXPECT_NEAR(p.GetTransform().Up().y, up.y, 1e-4f);
    }
}

// ---- Rolling rocks

class RockTest : public MechanismFixture {
protected:
    void SetUp() override {
        MechanismFixture::SetUp();
        Floor();
        group = &Place("RollingRock", {0.0f, 1.25f});
        rock = group->FindChild("Rock");
        ASSERT_NE(rock, nullptr);
        rocks = rock->GetComponent<VaroRollingRock>();
        body = rock->GetComponent<Body>();
        Step(5);
    }
    SceneObject* group = nullptr;
    SceneObject* rock = nullptr;
    VaroRollingRock* rocks = nullptr;
    Body* body = nullptr;
};

TEST_F(RockTest, PauseKeepsItsSpeedButNotItsSpin) {
    body->SetVelocity({6.0f, 0.0f});
    body->SetAngularVelocity(-270.0f);
    Step(2);
    // Read after two steps, because contact with the floor may already have changed the speed that
    // was set.
    const Vec2 v = body->Velocity();
    VaroMono::LevelPause(true);
    EXPECT_TRUE(body->IsKinematic());
    const Vec3 at = rock->GetTransform().Position();
    Step(10);
    EXPECT_EQ(rock->GetTransform().Position(), at);
    VaroMono::LevelPause(false);
    EXPECT_FALSE(body->IsKinematic());
    EXPECT_NEAR(body->Velocity().x, v.x, 1e-3f);
    EXPECT_EQ(body->AngularVelocity(), 0.0f);
}

TEST_F(RockTest, BreaksInABreakZoneAndComesBackOnRetry) {
    const Vec3 start = rocks->positionRocks.at(0).position;
    EXPECT_EQ(start, (Vec3{0.0f, 1.25f, 0.0f})) << "where the level put it";
    SceneObject& zone = Make("Crevasse");
    zone.SetTag("RollingRockBreakZone");
    zone.GetTransform().SetPosition({12.0f, 1.0f, 0.0f});
    auto& box = zone.AddComponent<BoxCollider>();
    box.size = {2.0f, 4.0f};
    box.isTrigger = true;
    body->SetVelocity({10.0f, 0.0f});
    // Breaking only deactivates the rock, so the pointers to it stay valid and a retry can bring
    // it back.
    ASSERT_TRUE(StepUntil([&] { return !rock->ActiveSelf(); }, 200));
    // The zone reaches from x = 11 to 13, so the break is expected around its near edge.
    EXPECT_NEAR(rocks->Fx__rockBreak->GetTransform().Position().x, 11.0f, 1.5f)
        << "the break effect where it broke";
    VaroMono::LevelReset();
    EXPECT_TRUE(rock->ActiveSelf());
    EXPECT_EQ(rock->GetTransform().Position(), start);
    // One physics step shows that the speed from before the break isn't taken up again.
    Step();
    EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-3f);
}

} // namespace
} // namespace varo::test
