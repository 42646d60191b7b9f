#include "mechanisms/MechanismFixture.h"
#include "mechanisms/VaroBalance.h"
#include "mechanisms/VaroBalanceMagnet.h"
#include "mechanisms/VaroBridge.h"
#include "mechanisms/VaroStepGate.h"
#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// The shipped balance: pan 2 up at its origin (top 0.3 above it), down 4 below.
class BalanceTest : public MechanismFixture {
protected:
    void SetUp() override {
        MechanismFixture::SetUp();
        SceneObject& o = Place("Balance", {0.0f, 0.0f});
        balance = o.GetComponent<VaroBalance>();
        ASSERT_NE(balance, nullptr);
        balance->m_Speed = 1.0f;
        hero = &SpawnHero({0.0f, 0.3f + kFeet + 0.02f});
        Step(5);
        ASSERT_TRUE(hero->Grounded());
        sound = balance->audioSources.at(0).Get();
    }
    float Pan2Y() const { return balance->m_Parts.m_Pan2->GetTransform().Position().y; }
    float Pan1Y() const { return balance->m_Parts.m_Pan1->GetTransform().Position().y; }

    VaroBalance* balance = nullptr;
    VaroHero* hero = nullptr;
    AudioSource* sound = nullptr;
};

TEST_F(BalanceTest, HeavyHeroSinksHisPanAndTheBeamStaysWhenHeLeaves) {
    EXPECT_EQ(balance->m_CurLerp, 0.0f);
    EXPECT_FALSE(balance->m_Parts.m_Pan2Magnet->HasWeight()) << "standing without the heavy power";
    HoldHeavy(*hero);
    Step(26); // the first frame picks the zone up; then 25 frames of 0.02 s
    EXPECT_NEAR(balance->m_CurLerp, 0.5f, 0.021f);
    EXPECT_NEAR(Pan2Y(), -2.0f, 0.09f) << "pan 2 halfway down";
    EXPECT_NEAR(Pan1Y(), -2.0f, 0.09f) << "pan 1 halfway up";
    EXPECT_NEAR(hero->GetTransform().Position().y - kFeet - 0.3f, Pan2Y(), 0.3f) << "he sinks with it";
    EXPECT_TRUE(sound->IsPlaying());
    ReleaseAction();
    Step(20);
    const float kept = balance->m_CurLerp;
    EXPECT_GT(kept, 0.45f);
    EXPECT_LT(kept, 0.6f);
    EXPECT_TRUE(sound->IsPlaying()) << "left as it was between the ends";
    // A retry returns the beam to pan 1 down, pan 2 up.
    VaroMono::LevelReset();
    Step();
    EXPECT_EQ(balance->m_CurLerp, 0.0f);
    EXPECT_NEAR(Pan2Y(), 0.0f, 1e-4f);
    EXPECT_NEAR(Pan1Y(), -4.0f, 1e-4f);
}

TEST_F(BalanceTest, WeightOnTheLowPanMovesNothingAndStopsTheSound) {
    // The hero on pan 1, already down at the start.
    hero->GetTransform().SetPosition({10.0f, -4.0f + 0.3f + kFeet + 0.02f, 0.0f});
    Step(10);
    sound->Play();
    HoldHeavy(*hero);
    Step(10);
    EXPECT_TRUE(balance->m_Parts.m_Pan1Magnet->HasWeight());
    EXPECT_EQ(balance->m_CurLerp, 0.0f);
    EXPECT_NEAR(Pan1Y(), -4.0f, 1e-4f);
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(BalanceTest, PauseFreezesTheBalanceButNotAStepGate) {
    SceneObject& gateObject = Place("StepGate", {30.0f, 0.0f});
    auto* gate = gateObject.GetComponent<VaroStepGate>();
    // The gate weighed by the same hero: both sensors report him.
    hero->GetTransform().SetPosition({0.0f, 0.3f + kFeet + 0.02f, 0.0f});
    gate->m_Parts.m_Pan2Magnet->m_WeightingCollider.Reset(hero->Found().footCollider.Get());
    HoldHeavy(*hero);
    Step(2);
    VaroMono::LevelPause(true);
    hero->SetInputsActive(true); // still heavy: only the mechanisms' pause is under test
    const float frozen = balance->m_CurLerp;
    const float gateBefore = gate->m_CurLerp;
    Step(10);
    EXPECT_EQ(balance->m_CurLerp, frozen);
    EXPECT_GT(gate->m_CurLerp, gateBefore);
    VaroMono::LevelPause(false);
    Step(3);
    EXPECT_GT(balance->m_CurLerp, frozen);
    // A retry leaves the gate where it got to.
    const float gateAt = gate->m_CurLerp;
    VaroMono::LevelReset();
    EXPECT_EQ(gate->m_CurLerp, gateAt);
    EXPECT_EQ(balance->m_CurLerp, 0.0f);
}

TEST_F(BalanceTest, AMissingMarkerStopsThePansButNotTheBeam) {
    SceneObject& o = Place("Balance", {40.0f, 20.0f});
    SceneObject::DestroyImmediate(o.FindChild("BalancePan2Down"));
    auto& other = o.AddComponent<VaroBalance>(); // looks its parts up without the marker
    other.m_Parts.m_Pan2Magnet->m_WeightingCollider.Reset(hero->Found().footCollider.Get());
    const Vec3 pan2 = other.m_Parts.m_Pan2->GetTransform().Position();
    HoldHeavy(*hero);
    Step(10);
    EXPECT_GT(other.m_CurLerp, 0.0f);
    EXPECT_EQ(other.m_Parts.m_Pan2->GetTransform().Position(), pan2);
}

using BridgeTest = EngineTest;

TEST_F(BridgeTest, DrawerFollowsTheCycleOfTheGameClock) {
    SceneObject& root = Make("Bridge");
    root.AddComponent<AudioSource>();
    SceneObject& drawer = Make("BridgeDrawer", &root);
    drawer.AddComponent<BoxCollider>();
    drawer.GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f});
    auto& bridge = root.AddComponent<VaroBridge>();
    bridge.audioSource.Reset(root.GetComponent<AudioSource>());
    bridge.audioOpenClose = ClipHandle("BridgeMotor");
    bridge.m_CycleStretchRatio = Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(bridge.m_DrawerCollider);

    // Sampled at set times of the clock (headless frames are 1/60 s).
    struct Sample {
        int frame;
        float scaleX;
        bool sound;
    };
    const Sample samples[] = {{150, 3.0f, true}, {285, 4.8f, false}, {327, 1.0f + 4.0f * 0.09f, false}};
    int at = 0;
    for (const Sample& s : samples) {
        Step(s.frame - at);
        at = s.frame;
        SCOPED_TRACE(s.frame);
        EXPECT_NEAR(drawer.GetTransform().LocalScale().x, s.scaleX, 0.02f);
        EXPECT_EQ(drawer.GetTransform().LocalScale().y, 2.0f) << "only x stretches";
        EXPECT_EQ(bridge.audioSource->IsPlaying(), s.sound);
    }
    EXPECT_TRUE(bridge.audioSource->loop);

    // A level pause does not hold it; a cycle of 0 keeps the curve's start.
    VaroMono::LevelPause(true);
    Step(30);
    EXPECT_NEAR(drawer.GetTransform().LocalScale().x, 1.0f + 4.0f * 0.19f, 0.02f);
    bridge.m_CycleDuration = 0.0f;
    Step();
    EXPECT_EQ(drawer.GetTransform().LocalScale().x, 1.0f);
    EXPECT_EQ(VaroBridge::Phase(12.5, 5.0f), 0.5f);
}

} // namespace
} // namespace varo::test
