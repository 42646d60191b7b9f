/*
 * Checks the spawning of effect copies through the VaroFx registry, the playing of particle groups
 * already in the scene, and the reuse of pooled effect objects. Copies are listed in the
 * registry's mInstances until their time runs out. Pooled objects move between the pool's _current
 * list while handed out and its _used queues, keyed by template name, once they have ended. The
 * tests read these containers directly and step the engine a set number of frames to get past the
 * effects' lifetimes.
 */
#include "effects/TimedDestroy.h"
#include "effects/VaroFx.h"
#include "effects/VaroFxPool.h"
#include "hero/VaroHero.h"
#include "platform/Scene.h"
#include "platform/particles/ParticleSystem.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {

// Stands for the distortion helper of the decorative effects: only its name is looked for.
class ParticleDistortion : public Component {};

namespace {

// The aliases below give this one fixture three suite names, so the tests are grouped by subject
// while sharing the same helpers.
class FxTest : public EngineTest {
protected:
    VaroFx& Registry(bool enabled) {
        SceneObject& o = Make("Effects");
        // The object stays inactive until EnableFx is set, so the registry already has its final
        // setting when it becomes active.
        o.SetActive(false);
        VaroFx& fx = o.AddComponent<VaroFx>();
        fx.EnableFx = enabled;
        o.SetActive(true);
        return fx;
    }
    // A hero without a body: the group operations only read his facing.
    VaroHero& Hero() {
        SceneObject& o = Make("Hero");
        return o.AddComponent<VaroHero>();
    }
    ParticleSystem& System(SceneObject& parent, const std::string& name, float scaleX = 1.0f) {
        SceneObject& o = Make(name, &parent);
        o.GetTransform().SetLocalScale({scaleX, 1, 1});
        ParticleSystem& p = o.AddComponent<ParticleSystem>();
        // Systems must not start by themselves, or the IsPlaying checks would pass without the
        // group call.
        p.playAtStart = false;
        return p;
    }
    std::size_t Count(const std::string& name) {
        std::size_t n = 0;
        GetEngine().Scenes().ForEachObject([&](SceneObject& o) { n += o.Name() == name ? 1u : 0u; }, true);
        return n;
    }
};

using FxRegistry = FxTest;
using FxGroups = FxTest;
using FxPool = FxTest;

TEST_F(FxRegistry, DisabledEffectsSpawnNothingButGroupsStillPlay) {
    Registry(false);
    EXPECT_TRUE(log.Contains("Effects : FX Are disabled.", LogLevel::Warning));
    EXPECT_FALSE(VaroFx::FxEnabled());
    VaroFx::Play("FxSmokePuff", {1, 2, 0});
    EXPECT_EQ(Count("FxSmokePuff"), 0u);
    SceneObject& group = Make("Group");
    ParticleSystem& p = System(group, "Sparks");
    // A group plays systems that already exist in the scene and spawns no copy, so the disabled
    // registry does not hold it back.
    VaroFx::PlayFxGroup(&group, true);
    EXPECT_TRUE(p.IsPlaying());
}

TEST_F(FxRegistry, WithoutARegistryNothingSpawnsAndTheErrorSaysSo) {
    // No Registry call comes first, so Play has nowhere to keep a copy and must report the error
    // instead of failing silently.
    VaroFx::Play("FxSmokePuff", {0, 0, 0});
    EXPECT_TRUE(log.Contains("Cannot spawn FX instance as there is no VaroFx in scene. Create a single one.",
                             LogLevel::Error));
    EXPECT_EQ(Count("FxSmokePuff"), 0u);
    EXPECT_FALSE(VaroFx::FxEnabled());
}

TEST_F(FxRegistry, CopiesLiveFiveSecondsAndExpireOnePerFrame) {
    VaroFx& fx = Registry(true);
    EXPECT_TRUE(VaroFx::FxEnabled());
    VaroFx::Play("FxSmokePuff", {3, 4, 0}, Quat::Euler(0, 0, 90));
    VaroFx::Play("FxSmokePuff", {0, 0, 0});
    ASSERT_EQ(fx.mInstances.size(), 2u);
    SceneObject* copy = fx.mInstances[0].Go.Get();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_NEAR(copy->GetTransform().Position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(copy->GetTransform().EulerAngles().z, 90.0f, 1e-3f);
    // Both run out after 5 s; the second goes one frame after the first.
    Step(295);
    // After 295 frames the 5 s are not quite over, so both copies must still be listed.
    EXPECT_EQ(fx.mInstances.size(), 2u);
    int frames = 0;
    // The loop stops at the first removal, or after 20 frames so that a copy that never expires
    // fails the test instead of hanging it.
    while (fx.mInstances.size() == 2u && frames < 20) {
        Step();
        ++frames;
    }
    EXPECT_GE(frames, 4);
    // Both copies were made in the same frame, yet only one may be gone here; the other follows on
    // the next step.
    EXPECT_EQ(fx.mInstances.size(), 1u);
    EXPECT_EQ(Count("FxSmokePuff"), 1u);
    Step();
    EXPECT_TRUE(fx.mInstances.empty());
    EXPECT_EQ(Count("FxSmokePuff"), 0u);
}

TEST_F(FxGroups, PlayedGroupsTurnToTheFacingTheyAreGiven) {
    SceneObject& group = Make("Group");
    ParticleSystem& own = group.AddComponent<ParticleSystem>();
    own.playAtStart = false;
    ParticleSystem& plain = System(group, "Plain");
    ParticleSystem& mirrored = System(group, "Mirrored", -1.0f);
    ParticleSystem& distortion = System(group, "Distortion");
    distortion.Object().AddComponent<ParticleDistortion>();
    ParticleSystem& hidden = System(group, "Hidden");
    hidden.Object().SetActive(false);
    struct Case {
        bool facingRight;
        float plain, mirrored, distortion;
    };
    // The facing sets the sign of the scale and does not multiply it: Mirrored starts at -1 and
    // becomes 1 when facing right. Going right, left and right again shows that repeated calls do
    // not pile up flips. Distortion keeps 1 even when facing left.
    const Case cases[] = {{true, 1, 1, 1}, {false, -1, -1, 1}, {true, 1, 1, 1}};
    for (const Case& c : cases) {
        VaroFx::PlayFxGroup(&group, c.facingRight);
        EXPECT_EQ(plain.GetTransform().LocalScale().x, c.plain) << c.facingRight;
        EXPECT_EQ(mirrored.GetTransform().LocalScale().x, c.mirrored) << c.facingRight;
        EXPECT_EQ(distortion.GetTransform().LocalScale().x, c.distortion) << c.facingRight;
    }
    EXPECT_TRUE(own.IsPlaying() && plain.IsPlaying() && mirrored.IsPlaying() && distortion.IsPlaying());
    EXPECT_FALSE(hidden.IsPlaying()) << "inactive descendants are left out";
    EXPECT_TRUE(VaroFx::IsPlayingFxGroup(&group));

    VaroFx::StopClearFxGroup(&group);
    EXPECT_FALSE(plain.IsEmitting());
    EXPECT_FALSE(own.IsEmitting());
    plain.duration = 2.5f;
    // Shortening one system to 2.5 s does not shorten the group, because a longer system in it
    // still decides the length. A null group counts as 0 s.
    EXPECT_FLOAT_EQ(VaroFx::DurationFxGroup(&group), 5.0f);
    EXPECT_FLOAT_EQ(VaroFx::DurationFxGroup(nullptr), 0.0f);

    SceneObject& other = Make("Other");
    ParticleSystem& alone = System(other, "Alone");
    // This variant takes no facing and needs no hero, and none exists in this test.
    VaroFx::PlayFxGroupWithoutHero(&other);
    EXPECT_TRUE(alone.IsPlaying());
}

// The hero's effects (his barrier's, the painter's) turn to his facing, and play only with him.
TEST_F(FxGroups, TheHerosEffectsTurnToHisFacingAndNeedHim) {
    SceneObject& group = Make("Group");
    ParticleSystem& plain = System(group, "Plain");
    VaroHero::PlayFxGroupFacing(&group);
    EXPECT_FALSE(plain.IsPlaying()) << "no hero, nothing plays";
    VaroHero& hero = Hero();
    // One flip turns the hero to the left, which the group must show as a scale of -1.
    hero.Flip();
    VaroHero::PlayFxGroupFacing(&group);
    EXPECT_TRUE(plain.IsPlaying());
    EXPECT_EQ(plain.GetTransform().LocalScale().x, -1.0f);
}

TEST_F(FxPool, ReturnedObjectsAreReusedAndEndThemselves) {
    Hero();
    // The test makes no pool object itself; single() supplies one, and the last check shows that
    // later calls return the same one.
    VaroFxPool* pool = VaroFxPool::single();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Object().Name(), "Fx Pool");
    VaroFxObject* first = pool->GetBullet("FxImpact");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Object().Name(), "FxImpact");
    EXPECT_EQ(first->Object().Parent(), &pool->Object());
    first->Launch(true);
    EXPECT_TRUE(first->Object().ActiveInHierarchy());
    Step(60); // durationFx 0.8 s
    EXPECT_FALSE(first->Object().ActiveSelf());
    EXPECT_TRUE(pool->_current.empty());

    // A returned object can still be mirrored from its last use, so the pool must undo a negative
    // scale before handing it out again.
    first->GetTransform().SetLocalScale({-1, 1, 1});
    VaroFxObject* again = pool->GetBullet("FxImpact");
    EXPECT_EQ(again, first);
    EXPECT_GE(again->GetTransform().LocalScale().x, 0.0f);
    VaroFxObject* second = pool->GetBullet("FxImpact");
    EXPECT_NE(second, first) << "the queue was empty: a new copy";
    // Callers must be ready for null, both for an empty name and for a template that has no
    // VaroFxObject.
    EXPECT_EQ(pool->GetBullet(""), nullptr);
    EXPECT_EQ(pool->GetBullet("FxSmokePuff"), nullptr) << "a template without a VaroFxObject";
    EXPECT_EQ(VaroFxPool::single(), pool);
}

TEST_F(FxPool, KillThemAllEndsReusedObjectsOnceAndForgetsDestroyedOnes) {
    Hero();
    VaroFxPool* pool = VaroFxPool::single();
    VaroFxObject* a = pool->GetBullet("FxImpact");
    a->Launch(true);
    // Ending the object by hand puts it in the queue, so the next GetBullet takes it out again and
    // the kill below meets an object on its second use.
    a->End();
    VaroFxObject* reused = pool->GetBullet("FxImpact");
    ASSERT_EQ(reused, a);
    reused->Launch(true);
    VaroFxObject* doomed = pool->GetBullet("FxImpact");
    doomed->autoDestroy = true;
    doomed->Launch(true);
    ASSERT_EQ(pool->_current.size(), 2u) << "a reused object is handed out again";

    VaroFxPool::KillThemAll();
    EXPECT_TRUE(pool->_current.empty());
    EXPECT_FALSE(reused->Object().ActiveSelf());
    EXPECT_TRUE(doomed->IsDestroyed());
    // A double entry would let two callers receive the same object at once. The doomed object is
    // destroyed, so it must not be queued either.
    EXPECT_EQ(pool->_used["FxImpact"].size(), 1u) << "queued once, never twice";
    Step(60); // the ended objects' timers are gone with them
    VaroFxPool::KillThemAll();
    EXPECT_EQ(pool->_used["FxImpact"].size(), 1u);
    EXPECT_EQ(pool->GetBullet("FxImpact"), reused);
    // The single queued object went out on the line before, so this request has to make a new
    // copy.
    EXPECT_NE(pool->GetBullet("FxImpact"), reused);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(FxPool, AnObjectThatDestroysItselfLeavesTheHandedOutList) {
    Hero();
    VaroFxPool* pool = VaroFxPool::single();
    VaroFxObject* fx = pool->GetBullet("FxImpact");
    fx->autoDestroy = true;
    fx->Launch(true);
    Step(60);
    EXPECT_TRUE(pool->_current.empty());
    // A destroyed object still on the list would be touched here, which is why it has to leave
    // _current when it destroys itself.
    VaroFxPool::KillThemAll(); // nothing left to end
    Step();
    EXPECT_EQ(Count("FxImpact"), 0u);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(FxPool, TimedDestroyWaitsItsLifetimeOrForever) {
    SceneObject& once = Make("Once");
    once.AddComponent<TimedDestroy>().lifetime = 0.5f;
    SceneObject& never = Make("Never");
    // A negative lifetime means the object is never destroyed by the component; it is still there
    // after 340 frames in all, while the 0.5 s object went between frames 25 and 40.
    never.AddComponent<TimedDestroy>().lifetime = -1.0f;
    Step(25);
    EXPECT_NE(TestScene().FindPath("Once"), nullptr);
    Step(15);
    EXPECT_EQ(TestScene().FindPath("Once"), nullptr);
    Step(300);
    EXPECT_NE(TestScene().FindPath("Never"), nullptr);
}

} // namespace
} // namespace varo::test
