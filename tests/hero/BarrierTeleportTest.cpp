/*
 * Exercises barriers that wear down and break, paired teleport gates, the tester that judges a
 * gate's exit spot, and the hero's ground shadow. Barriers and gates each keep a static list of
 * the live ones, which the kill calls must empty at once, while the scene objects are looked up
 * only after further frames. Some trigger callbacks are called by hand to fix their order; the
 * other checks let the engine step.
 */
#include "hero/VaroBareer.h"
#include "hero/VaroPowerZone.h"
#include "hero/VaroShadow.h"
#include "hero/VaroTeleportGate.h"
#include "hero/VaroTeleportOutputTester.h"
#include "platform/Layers.h"
#include "platform/SceneLoader.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

using BarrierTest = EngineTest;
using TeleportTest = EngineTest;

// The sprites are added after the component, so a caller must step before reading ShownSprite.
// Zero sprites is allowed and serves the tests that only need a barrier in the list.
VaroBareer& MakeBarrier(EngineTest& /*t*/, SceneObject& object, int sprites) {
    auto& barrier = object.AddComponent<VaroBareer>();
    for (int i = 0; i < sprites; ++i) {
        SceneObject& state = SceneObject::Create("State" + std::to_string(i), &object);
        barrier.StateSprites.emplace_back(&state.AddComponent<SpriteRenderer>());
    }
    return barrier;
}

TEST_F(BarrierTest, StateSpritesFollowDamageAndBreakAtZero) {
    SceneObject& object = Make("Wall");
    VaroBareer& barrier = MakeBarrier(*this, object, 3);
    SceneObject& sound = Make("Sound_Destroy", &object);
    // Starts inactive, so finding it active later proves that the breaking switched it on.
    sound.SetActive(false);
    Step();
    ASSERT_EQ(VaroBareer::All().size(), 1u);
    EXPECT_EQ(barrier.ShownSprite(), 0);

    struct Hit {
        float damage;
        int shown;
    };
    // Life starts at 5 and goes 4.5, 4, 3, 2, 1 over these hits. The sprite shown matches the
    // whole points lost: 0.5 lost shows 0, 1 lost shows 1, 2 lost shows 2. From 3 lost on there is
    // no fourth sprite, so it is -1 although the barrier still stands.
    const Hit hits[] = {{0.5f, 0}, {0.5f, 1}, {1.0f, 2}, {1.0f, -1}, {1.0f, -1}};
    for (const Hit& hit : hits) {
        barrier.Damage(hit.damage);
        EXPECT_EQ(barrier.ShownSprite(), hit.shown) << barrier.m_CurLifePoints;
    }
    EXPECT_TRUE(log.Contains("Bareer Wall is taking 0.5 damage. 4.5 HP left."));
    EXPECT_TRUE(VaroBareer::All().size() == 1u);
    barrier.Damage(1.0f);
    EXPECT_TRUE(log.Contains("Bareer Wall is taking 1 damage. 0 HP left."));
    // The barrier leaves the list within the call that breaks it. Its object is given 70 frames to
    // go, so code walking All() must not take the list as a record of which objects still exist.
    EXPECT_TRUE(VaroBareer::All().empty());
    // The breaking sound is freed from the barrier and plays on.
    EXPECT_EQ(sound.Parent(), nullptr);
    EXPECT_TRUE(sound.ActiveSelf());
    barrier.Kill(); // already breaking: harmless
    Step(70);
    EXPECT_EQ(GetEngine().Scenes().FindObject("Wall"), nullptr);
}

TEST_F(BarrierTest, KillThemAllEmptiesTheList) {
    MakeBarrier(*this, Make("A"), 0);
    MakeBarrier(*this, Make("B"), 0);
    Step();
    ASSERT_EQ(VaroBareer::All().size(), 2u);
    // The list must be empty straight after the call, before a frame has run; the objects
    // themselves are looked up only after the next step.
    VaroBareer::KillThemAll();
    EXPECT_TRUE(VaroBareer::All().empty());
    Step();
    EXPECT_EQ(GetEngine().Scenes().FindObject("A"), nullptr);
}

VaroTeleportGate& MakeGate(EngineTest& t, const std::string& name, Vec3 at) {
    SceneObject& object = SceneObject::Create(name);
    // The position is set before the gate component is added, so the gate is never live at the
    // origin by mistake.
    object.GetTransform().SetPosition(at);
    (void)t;
    return object.AddComponent<VaroTeleportGate>();
}

TEST_F(TeleportTest, GateLookupAndPairedKill) {
    VaroTeleportGate& a = MakeGate(*this, "GateA", {0, 0, 0});
    VaroTeleportGate& b = MakeGate(*this, "GateB", {10, 0, 0});
    a.SetOutputGate(&b);
    b.SetOutputGate(&a);
    EXPECT_EQ(VaroTeleportGate::GetTeleportGateAt({4, 0, 0}, 1.0f), &a); // touching: 3 + 1
    EXPECT_EQ(VaroTeleportGate::GetTeleportGateAt({5, 0, 0}, 1.0f), nullptr);
    // Here the reach is 3 + 0.5 = 3.5: GateB is 2.5 away and is found, GateA is 7.5 away and is
    // not.
    EXPECT_EQ(VaroTeleportGate::GetTeleportGateAt({7.5f, 0, 0}, 0.5f), &b);
    // Each gate is the other's output, so the kill has to pass to the partner and still end,
    // though the partner's link leads straight back.
    a.Kill();
    Step();
    EXPECT_TRUE(VaroTeleportGate::All().empty());
}

TEST_F(TeleportTest, KillThemAllEndsWhenAnEntryIsAlreadyGone) {
    VaroTeleportGate& a = MakeGate(*this, "GateA", {0, 0, 0});
    MakeGate(*this, "GateB", {10, 0, 0});
    MakeGate(*this, "GateC", {20, 0, 0});
    SceneObject::Destroy(&a.Object()); // asked, not yet done: its Kill does nothing
    // A loop that counts on each Kill to shorten the list would spin forever on GateA, which is
    // still listed but no longer reacts.
    VaroTeleportGate::KillThemAll();
    EXPECT_TRUE(VaroTeleportGate::All().empty());
    Step();
    EXPECT_EQ(GetEngine().Scenes().FindObject("GateC"), nullptr);
}

TEST_F(TeleportTest, ExitOfOldGateKeepsTheNewOne) {
    SceneObject* hero = SceneLoader::Instantiate("Hero");
    ASSERT_NE(hero, nullptr);
    Collider& heroCollider = *hero->GetComponent<Collider>();
    VaroTeleportGate& a = MakeGate(*this, "GateA", {0, 0, 0});
    VaroTeleportGate& b = MakeGate(*this, "GateB", {10, 0, 0});
    SceneObject& crate = Make("Crate");
    // Something other than the hero enters first and must leave the shared overlapped gate unset.
    a.OnTriggerEnter(crate.AddComponent<BoxCollider>());
    EXPECT_EQ(VaroTeleportGate::HeroOverlappedGate(), nullptr);
    a.OnTriggerEnter(heroCollider);
    EXPECT_EQ(VaroTeleportGate::HeroOverlappedGate(), &a);
    b.OnTriggerEnter(heroCollider); // carried through the tunnel
    // The exit from the old gate arrives after the entry into the new one. It must clear the old
    // gate's own flag, but the shared pointer only if that still names the old gate; otherwise the
    // hero would stand in GateB with no gate known.
    a.OnTriggerExit(heroCollider);
    EXPECT_EQ(VaroTeleportGate::HeroOverlappedGate(), &b);
    EXPECT_FALSE(a.mHeroInside);
    b.OnTriggerExit(heroCollider);
    EXPECT_EQ(VaroTeleportGate::HeroOverlappedGate(), nullptr);
}

TEST_F(TeleportTest, OutputTesterRefusesPaintGatesAndColliders) {
    SceneObject& handle = Make("Handle");
    handle.GetTransform().SetPosition({0, 20, 0});
    handle.AddComponent<CircleCollider>().isTrigger = true;
    handle.GetComponent<CircleCollider>()->radius = 0.5f;
    auto& tester = handle.AddComponent<VaroTeleportOutputTester>();
    SceneObject& valid = Make("Valid", &handle);
    SceneObject& invalid = Make("Invalid", &handle);
    tester.VisualValid = &valid;
    tester.VisualInvalid = &invalid;
    Step();
    EXPECT_TRUE(tester.IsValid());
    EXPECT_TRUE(valid.ActiveSelf());
    EXPECT_FALSE(invalid.ActiveSelf());

    InstantiateOptions at;
    at.position = Vec3{1, 20, 0};
    SceneObject* zone = SceneLoader::Instantiate("PowerZone_Dash", at);
    Step();
    EXPECT_FALSE(tester.IsValid());
    EXPECT_TRUE(invalid.ActiveSelf());
    // Moving 20 up leaves the zone behind, so the tester must turn valid again by itself; each
    // cause of refusal is tried at a fresh height to keep it apart from the others.
    handle.GetTransform().SetPosition({0, 40, 0});
    Step();
    EXPECT_TRUE(tester.IsValid());
    (void)zone;

    // The gate is 2 away, within its reach of 3 plus the tester's radius of 0.5.
    MakeGate(*this, "Gate", {2, 40, 0});
    Step();
    EXPECT_FALSE(tester.IsValid());
    handle.GetTransform().SetPosition({0, 60, 0});
    SceneObject& rock = Make("Rock");
    rock.GetTransform().SetPosition({0, 60, 0});
    rock.AddComponent<BoxCollider>();
    Step(3);
    // A plain collider is noticed through the trigger's contacts, not through a lookup of zones or
    // gates, so a few steps are given for the contact to be counted.
    EXPECT_GT(tester.mHasCollision, 0);
    EXPECT_FALSE(tester.IsValid());
}

TEST_F(TeleportTest, ShadowScalesWithGroundDistance) {
    SceneObject& ground = Make("Ground");
    ground.SetLayer(Layers::NameToLayer("Ground"));
    ground.GetTransform().SetPosition({0, -2.5f, 0});
    ground.AddComponent<BoxCollider>().size = {10, 1};
    SceneObject& shadowObject = Make("Shadow");
    // Kept inactive while its children are made, so the shadow component first runs with the
    // sprite and both check points in place.
    shadowObject.SetActive(false);
    SceneObject& sprite = Make("ShadowSprite", &shadowObject);
    sprite.GetTransform().SetLocalScale({2, 1, 1});
    auto& renderer = sprite.AddComponent<SpriteRenderer>();
    Make("ShadowCheckStart", &shadowObject);
    Make("ShadowCheckEnd", &shadowObject).GetTransform().SetLocalPosition({0, -4, 0});
    shadowObject.AddComponent<VaroShadow>();
    shadowObject.SetActive(true);
    Step(2);
    // The ground's top is at -2.5 + 0.5 = -2, halfway along the check from 0 to -4. That gives
    // half the alpha, half the sprite's own x scale of 2, and a sprite lying at y = -2.
    EXPECT_NEAR(renderer.color.a, 0.5f, 1e-3f);
    EXPECT_NEAR(sprite.GetTransform().LocalScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(sprite.GetTransform().Position().y, -2.0f, 1e-3f);
    shadowObject.GetComponent<VaroShadow>()->SetAlphaMultiplier(0.0f);
    Step();
    EXPECT_EQ(renderer.color.a, 0.0f);
}

TEST_F(TeleportTest, TunnelLinksTwoGatesAndBarrierTemplateWears) {
    VaroTeleportGate* in = VaroTeleportGate::CreateTeleportTunnel("TeleportGate", {0, 0, 0}, {8, 0, 0});
    ASSERT_NE(in, nullptr);
    VaroTeleportGate* out = in->OutputGate();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->OutputGate(), in);
    EXPECT_EQ(out->GetTransform().Position().x, 8.0f);
    EXPECT_EQ(VaroTeleportGate::All().size(), 2u);
    out->Kill(); // its partner goes with it
    Step();
    EXPECT_TRUE(VaroTeleportGate::All().empty());
    // A template without a gate component yields null, and the error count at the end of the test
    // shows that this is not logged as an error.
    EXPECT_EQ(VaroTeleportGate::CreateTeleportTunnel("PowerZone_Dash", {0, 0, 0}, {8, 0, 0}), nullptr);

    SceneObject* wall = SceneLoader::Instantiate("Bareer");
    ASSERT_NE(wall, nullptr);
    Step();
    auto* barrier = wall->GetComponent<VaroBareer>();
    EXPECT_EQ(barrier->ShownSprite(), 0);
    barrier->Damage(2.0f);
    // The shipped template follows the same rule as the hand-made barrier: 2 points lost shows
    // sprite 2.
    EXPECT_EQ(barrier->ShownSprite(), 2);
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
