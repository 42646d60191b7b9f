/*
 * Checks what the player hears and sees of each power: the clip on the hero's power audio source,
 * whether it loops, and which particle groups emit. HeroInZone prepares the scene, the tests press
 * and release through UseAction, and the small static helpers read the result back from the hero.
 * Two parameterised suites carry the regular cases, one for sound and effect per power and one for
 * the place of the barrier. The single tests cover the ways a power can end or be replaced:
 * release, death, level reset and a teleport gate.
 */
#include "effects/VaroFx.h"
#include "hero/HeroFixture.h"
#include "hero/VaroBareer.h"
#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "hero/VaroTeleportGate.h"
#include "platform/SceneLoader.h"
#include "platform/audio/AudioSource.h"
#include "platform/particles/ParticleSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace varo::test {
namespace {

// The shipped hero standing on a floor, in a scene whose effects are enabled.
class HeroPowerPresentationTest : public HeroFixture {
protected:
    VaroHero& HeroInZone(VaroPower power) {
        Make("Fx").AddComponent<VaroFx>().EnableFx = true;
        VaroHero& hero = StandingHero();
        InstantiateOptions at;
        // The zone is put on the hero's own position, and the step that follows lets him be found
        // inside it before a test presses the button.
        at.position = hero.GetTransform().Position();
        SceneLoader::Instantiate("PowerZone_" + PowerName(power), at);
        Step();
        return hero;
    }
    static AudioSource& PowerAudio(VaroHero& hero) { return *hero.audioPower2d.Get(); }
    static std::string ClipName(VaroHero& hero) { return PowerAudio(hero).clip.Name(); }
    // A group without particle systems counts as not emitting, so a true result also proves that
    // the group has at least one system.
    static bool Emitting(SceneObject* group) {
        const auto systems = VaroFx::GroupSystems(group);
        return !systems.empty() && std::any_of(systems.begin(), systems.end(),
                                               [](const ParticleSystem* p) { return p->IsEmitting(); });
    }
    // Counts whole lines that equal the text, so "None" is not found inside a longer message.
    std::size_t InfoLines(const std::string& text) const {
        const auto lines = log.Texts(LogLevel::Info);
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
    }
};

struct PowerShow {
    VaroPower power;
    const char* startClip;
    bool looping;
    // A pointer to member, because the table is built before any hero exists; the test applies it
    // to its own hero with hero.*c.effect.
    Ref<SceneObject> VaroHero::*effect;
    const char* endClip; // after the release (and the power's own end)
};

class PowerShowTest : public HeroPowerPresentationTest, public ::testing::WithParamInterface<PowerShow> {};

TEST_P(PowerShowTest, SoundsAndShowsItsEffectWhileItRuns) {
    const PowerShow& c = GetParam();
    VaroHero& hero = HeroInZone(c.power);
    SceneObject* effect = (hero.*c.effect).Get();
    ASSERT_NE(effect, nullptr);
    EXPECT_FALSE(Emitting(effect)) << "nothing shows before the power fires";

    hero.UseAction(true);
    Step(3); // the press, the hold, the physics step that shows the held powers
    EXPECT_EQ(ClipName(hero), c.startClip);
    EXPECT_EQ(PowerAudio(hero).loop, c.looping);
    EXPECT_TRUE(PowerAudio(hero).IsPlaying());
    EXPECT_TRUE(Emitting(effect));

    hero.UseAction(false);
    // At 0.02 s a step this is 0.6 s. The powers that are not held have to run out by themselves
    // in that time, while the looping ones end with the release.
    Step(30); // past the end of a dash or a jet
    // A held power swaps its looping clip for an "Off" clip, whereas a one-shot power has no end
    // clip, so its start clip is still the one assigned.
    EXPECT_EQ(ClipName(hero), c.endClip);
    EXPECT_FALSE(PowerAudio(hero).loop) << "no power sound loops once its power ended";
    EXPECT_FALSE(Emitting(effect)) << "the effect stops with its power";
    EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Powers, PowerShowTest,
    ::testing::Values(
        PowerShow{VaroPower::Dash, "PowerDash", false, &VaroHero::fxDash, "PowerDash"},
        PowerShow{VaroPower::Jet, "PowerWallrun", false, &VaroHero::fxJetWall, "PowerWallrun"},
        PowerShow{VaroPower::InstantStop, "PowerStopOn", true, &VaroHero::FxInstantStop, "PowerStopOff"},
        PowerShow{VaroPower::Demat, "PowerDematOn", true, &VaroHero::FxDematLoop, "PowerDematOff"},
        PowerShow{VaroPower::Heavy, "PowerHeavy", false, &VaroHero::FxHeavyLoop, "PowerHeavy"}),
    [](const ::testing::TestParamInfo<PowerShow>& param) { return PowerName(param.param.power); });

// The table above can't show this: heavy has no end clip, so the clip name is the same before and
// after, and only IsPlaying tells that the sound was cut.
TEST_F(HeroPowerPresentationTest, HeavyCutsItsSoundAtTheRelease) {
    VaroHero& hero = HeroInZone(VaroPower::Heavy);
    hero.UseAction(true);
    Step(3);
    ASSERT_TRUE(PowerAudio(hero).IsPlaying());
    hero.UseAction(false);
    Step(2); // the release, then the physics step that ends the heavy power
    EXPECT_EQ(ClipName(hero), "PowerHeavy");
    EXPECT_FALSE(PowerAudio(hero).IsPlaying());
}

TEST_F(HeroPowerPresentationTest, DematHidesHimAndItsLoopShowsWhereHeIs) {
    VaroHero& hero = HeroInZone(VaroPower::Demat);
    hero.UseAction(true);
    Step(3);
    EXPECT_FALSE(hero.Found().heroRoot->ActiveSelf());
    EXPECT_TRUE(Emitting(hero.FxDematStart.Get()));
    SceneObject* loop = hero.FxDematLoop.Get();
    ASSERT_TRUE(Emitting(loop));
    // ActiveInHierarchy also takes the parents into account, so this would fail if the loop hung
    // below the body root that was just switched off.
    EXPECT_TRUE(loop->ActiveInHierarchy()) << "the loop is not part of the hidden body";
    EXPECT_NEAR(loop->GetTransform().Position().x, hero.GetTransform().Position().x, 1e-4f);
    hero.UseAction(false);
    Step(2);
    EXPECT_TRUE(hero.Found().heroRoot->ActiveSelf());
    EXPECT_TRUE(Emitting(hero.FxDematStop.Get()));
}

TEST_F(HeroPowerPresentationTest, InstantStopLogsTheStateItFinds) {
    VaroHero& hero = HeroInZone(VaroPower::InstantStop);
    hero.UseAction(true);
    Step(2);
    ASSERT_EQ(hero.PowerState(), VaroHeroState::InstantStop);
    // The line names the state found at the press, before the change to InstantStop, which is why
    // it reads "None".
    EXPECT_EQ(InfoLines("None"), 1u);
    hero.UseAction(false);
    Step(2);

    // A press while aiming a teleport only logs the state's name.
    VaroHeroTestAccess::SetState(hero, VaroHeroState::SetupTeleport);
    hero.UseAction(true);
    Step(1);
    EXPECT_EQ(InfoLines("SetupTeleport"), 1u);
    EXPECT_EQ(hero.PowerState(), VaroHeroState::SetupTeleport);
    // The clip is still the one left by the release above, so the ignored press started no sound
    // of its own.
    EXPECT_EQ(ClipName(hero), "PowerStopOff");
}

TEST_F(HeroPowerPresentationTest, DeathWhileStoppedEndsTheStopSound) {
    VaroHero& hero = HeroInZone(VaroPower::InstantStop);
    hero.UseAction(true);
    Step(2);
    ASSERT_EQ(ClipName(hero), "PowerStopOn");
    hero.Die(true); // quick: no death clip follows
    // No step runs after Die, so the swap to the end clip has to happen inside the call.
    EXPECT_EQ(ClipName(hero), "PowerStopOff");
    EXPECT_FALSE(PowerAudio(hero).loop);
}

TEST_F(HeroPowerPresentationTest, ResetDuringDematEndsItsLoopingSoundAndEffect) {
    VaroHero& hero = HeroInZone(VaroPower::Demat);
    hero.UseAction(true);
    Step(3);
    ASSERT_TRUE(PowerAudio(hero).loop);
    hero.UseAction(false);
    // The release, the death and the reset follow each other without a step, so the loop must be
    // ended by these calls and can't wait for a later physics step.
    hero.Die(true);
    VaroMono::LevelReset();
    EXPECT_FALSE(PowerAudio(hero).IsPlaying());
    EXPECT_FALSE(Emitting(hero.FxDematLoop.Get()));
}

TEST_F(HeroPowerPresentationTest, PassingAGateSoundsAndShowsTheExit) {
    VaroHero& hero = HeroInZone(VaroPower::Dash);
    const Vec3 at = hero.GetTransform().Position();
    // The entry is on the hero himself and the exit 12 to his right, so he is in a gate and in a
    // dash zone at once and one press could serve either.
    VaroTeleportGate::CreateTeleportTunnel("TeleportGate", at, at + Vec3{12, 0, 0});
    Step(2);
    hero.UseAction(true);
    Step(1);
    EXPECT_NEAR(hero.GetTransform().Position().x, at.x + 12, 1e-3f);
    EXPECT_EQ(ClipName(hero), "PowerTeleport");
    EXPECT_TRUE(Emitting(hero.FxTeleportOut.Get()));
    EXPECT_FALSE(Emitting(hero.fxDash.Get())) << "the gate takes the press";
}

// The barrier copy stands at the template's world x moved back by the offset, at the template's
// z, on the ground found; the template is the hero's inactive child and turns with him.
struct BarrierPlace {
    const char* name;
    bool facingLeft;
    float wallAhead; // distance of a wall's near face, 0 for none
    float expectedX; // relative to the hero
    // A world value, unlike expectedX. Turning left is a half turn about the vertical axis, which
    // negates both x and z: the local place (6, 0, 0.5) becomes (-6, 0, -0.5).
    float expectedZ;
};

class BarrierPlaceTest : public HeroPowerPresentationTest,
                         public ::testing::WithParamInterface<BarrierPlace> {};

TEST_P(BarrierPlaceTest, StandsAtTheTemplatePlaceMovedBackByTheOffset) {
    const BarrierPlace& c = GetParam();
    if (c.wallAhead > 0.0f) {
        // The wall is 1 wide, so half of that is added to put its near face at wallAhead: for 4
        // the centre is 4.5. It is 8 high around y = 4 and so stands on the floor's top at 0.
        Ground("Wall", {c.wallAhead + 0.5f, 4.0f}, {1.0f, 8.0f});
    }
    VaroHero& hero = HeroInZone(VaroPower::Bareer);
    SceneObject* model = hero.Object().FindChild("Bareer");
    ASSERT_NE(model, nullptr);
    EXPECT_FALSE(model->ActiveSelf());
    // A place other than the shipped 10 ahead, so that the length of the casts and the template's
    // distance can be told apart.
    model->GetTransform().SetLocalPosition({6.0f, 0.0f, 0.5f});
    if (c.facingLeft) {
        hero.Flip();
    }
    // Read before the press because he may step back. In the wall case he ends 3 further left, and
    // measuring from there would give 3 instead of 0.
    const Vec3 at = hero.GetTransform().Position();
    hero.UseAction(true);
    Step(2);
    ASSERT_EQ(VaroBareer::All().size(), 1u);
    const Vec3 placed = VaroBareer::All().front()->GetTransform().Position();
    EXPECT_NEAR(placed.x - at.x, c.expectedX, 0.05f);
    EXPECT_NEAR(placed.z, c.expectedZ, 1e-4f);
    EXPECT_NEAR(placed.y, 0.0f, 0.05f) << "on the floor's top";
}

// The casts reach 10 ahead whatever the template's place: a wall 4 ahead pulls the barrier
// back by 6, from the template's 6 ahead to 0 (and he steps back by 3).
INSTANTIATE_TEST_SUITE_P(Places, BarrierPlaceTest,
                         ::testing::Values(BarrierPlace{"NothingAheadFacingRight", false, 0.0f, 6.0f, 0.5f},
                                           BarrierPlace{"NothingAheadFacingLeft", true, 0.0f, -6.0f, -0.5f},
                                           BarrierPlace{"WallAhead", false, 4.0f, 0.0f, 0.5f}),
                         [](const ::testing::TestParamInfo<BarrierPlace>& param) {
                             return param.param.name;
                         });

} // namespace
} // namespace varo::test
