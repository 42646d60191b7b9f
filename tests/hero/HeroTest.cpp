/*
 * Tests the hero as a whole in small built scenes: how he finds his parts, moves, is paused, takes
 * damage, dies and is reset, and finally a scripted run through the shipped test level. The
 * fixture supplies floor, hero and log, VaroHeroTestAccess puts him straight into states that
 * would otherwise need a power zone, and Step advances the engine by 0.02 s. Input goes in through
 * MovementSet, queued keys or damage calls, and results are read from his body, animator, audio
 * and children. Only one hero can exist at a time, so tests that spawn one per case must destroy
 * him before the next.
 */
#include "effects/VaroFx.h"
#include "framework/VaroMono.h"
#include "hero/HeroFixture.h"
#include "hero/HeroIdentity.h"
#include "platform/Scene.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/ScriptedInput.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/SpriteRenderer.h"

#include <cmath>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

// There is no board in these scenes, so each run of the death routine leaves this warning, and
// counting it tells how often he died.
constexpr const char* kNoBoard = "No current VaroBoard on death";
// Marks the moment the reload is asked for: the test scene can't be reloaded, so the request shows
// up as this warning instead.
constexpr const char* kNoReload = "Cannot reload scene Test: it is not in the build list";

using HeroSetup = HeroFixture;
using HeroMovement = HeroFixture;
using HeroDeath = HeroFixture;

TEST_F(HeroSetup, FindsHisPartsAndIsTheOnlyHero) {
    Floor();
    VaroHero& hero = SpawnHero({0, kFeet + 0.02f});
    EXPECT_EQ(VaroHero::Single(), &hero);
    EXPECT_EQ(hero.Found().hitBox->Name(), "HeroHitBox");
    EXPECT_EQ(hero.Found().ceilingCheck->Name(), "CeilingCheck");
    EXPECT_EQ(hero.Found().heroRoot->Name(), "Hero");
    EXPECT_EQ(hero.Found().bodySprite->Object().Name(), "Hero_Body");
    EXPECT_TRUE(hero.Found().shadowObject && hero.Found().groundCheck &&
                hero.Found().barrierGroundCheckFrom && hero.Found().barrierGroundCheckTo &&
                hero.Found().anim && hero.Found().rigidBody && hero.Found().footCollider);
    EXPECT_FLOAT_EQ(hero.InitGravityScale(), 3.0f);
    EXPECT_EQ(hero.layerDemat, hero.Object().Layer()) << "-1 becomes his own layer";
    EXPECT_NEAR(hero.FloorDetectorSize().x, 1.7f, 1e-3f);
    EXPECT_NEAR(hero.FloorDetectorSize().y, 3.7f, 1e-3f);
    EXPECT_NEAR(hero.CharacterHeight(), 1.25f, 1e-3f);
    // One recorded state for each direct child, in child order. The reset after a death restores
    // the children from this list, so the two must stay the same length.
    ASSERT_EQ(hero.RecordedChildStates().size(), hero.Object().ChildCount());
    EXPECT_FALSE(hero.RecordedChildStates().back()) << "the death effect starts hidden";
    EXPECT_EQ(hero.WalkClip().Name(), "Hum");
    EXPECT_EQ(hero.LandClip().Name(), "Blip");

    EXPECT_TRUE(IsHero(&hero.Object()));
    EXPECT_TRUE(IsHeroHitBox(hero.Found().hitBox.Get()));
    EXPECT_TRUE(IsHeroFootCollider(hero.Found().footCollider.Get()));
    // The tests are about exact objects: a part of the hero is not the hero, nor is he his own hit
    // box.
    EXPECT_FALSE(IsHero(hero.Found().hitBox.Get()));
    EXPECT_FALSE(IsHeroHitBox(&hero.Object()));
    EXPECT_FALSE(IsHero(nullptr));

    // A second hero removes himself and leaves the first one in charge.
    InstantiateOptions at;
    at.position = Vec3{5, kFeet, 0};
    SceneObject* second = SceneLoader::Instantiate("Hero", at);
    ASSERT_NE(second, nullptr);
    // He is already destroyed when Instantiate returns. The check after the step then makes sure
    // that his removal did not clear the reference to the first hero.
    EXPECT_TRUE(second->IsDestroyed());
    Step();
    EXPECT_EQ(VaroHero::Single(), &hero);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(HeroSetup, IdentityTestsAreFalseWithoutAHero) {
    SceneObject& other = Make("Other");
    EXPECT_EQ(VaroHero::Single(), nullptr);
    EXPECT_FALSE(IsHero(&other));
    EXPECT_FALSE(IsHeroHitBox(&other));
    // Without a hero there is no foot collider either, so a bare pointer comparison would match
    // null with null and wrongly say yes.
    EXPECT_FALSE(IsHeroFootCollider(nullptr));
}

TEST_F(HeroMovement, StandsRunsAndTurnsOnRealGround) {
    VaroHero& hero = StandingHero();
    EXPECT_TRUE(hero.Found().anim->GetBool("Ground"));
    hero.MovementSet(1.0f);
    Step();
    // Full input gives his full speed of 10, the base for the numbers in the tests below.
    EXPECT_NEAR(Velocity(hero).x, 10.0f, 1e-3f);
    EXPECT_NEAR(hero.Found().anim->GetFloat("Speed"), 1.0f, 1e-6f);
    EXPECT_TRUE(hero.FacingRight());
    hero.MovementSet(-3.0f); // clamped to -1
    Step();
    EXPECT_NEAR(Velocity(hero).x, -10.0f, 1e-3f);
    EXPECT_FALSE(hero.FacingRight());
    EXPECT_EQ(hero.GetFrontSign(), -1);
    EXPECT_LT(hero.GetTransform().Right().x, -0.99f) << "facing is a turn about the vertical axis";
    EXPECT_GT(hero.GetTransform().LocalScale().x, 0.0f);
    Step(10);
    EXPECT_TRUE(hero.Grounded()) << "turned round, he still stands on his foot";
    EXPECT_NEAR(Velocity(hero).x, -10.0f, 1e-3f);
}

TEST_F(HeroMovement, LeavesTheGroundAtALedgeAndSteersInTheAirOnlyWithAirControl) {
    for (const bool airControl : {false, true}) {
        SCOPED_TRACE(airControl ? "air control" : "no air control");
        // There is no floor in this scene, so he is in the air from the start.
        VaroHero& hero = SpawnHero({0, 20});
        hero.m_AirControl = airControl;
        BodyOf(hero).SetVelocity({2, 0});
        hero.MovementSet(-1.0f);
        Step();
        EXPECT_FALSE(hero.Grounded());
        EXPECT_FALSE(hero.Found().anim->GetBool("Ground"));
        // Input and velocity point in opposite directions on purpose. Without air control he keeps
        // both the 2 and his facing; with it he goes to -10 within one step and turns round.
        EXPECT_NEAR(Velocity(hero).x, airControl ? -10.0f : 2.0f, 1e-3f);
        EXPECT_EQ(hero.FacingRight(), !airControl);
        // A hero still alive would make the next one remove himself, so he has to be gone before
        // the loop goes on.
        SceneObject::DestroyImmediate(&hero.Object());
    }
}

TEST_F(HeroMovement, EitherWallRayKeepsTheVelocityAsItWas) {
    struct Case {
        const char* name;
        float bottom, top; // of a wall 1.0 to 1.5 ahead, relative to the floor
        bool stops;
    };
    // He has two rays, a low one and a high one, and either is enough to block him. The gap case
    // sits between them and is missed by both; the last case repeats the low step at twice the
    // distance.
    const Case cases[] = {
        {"open way", 0, 0, false},
        {"low step", 0.0f, 0.4f, true},                                // the ray 3.01 below his position
        {"overhang at head height", kFeet + 0.8f, kFeet + 1.2f, true}, // the ray 0.905 above it
        {"gap between the rays", kFeet - 2.0f, kFeet - 1.0f, false},
        {"beyond the rays' reach", 0.0f, 0.4f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaroHero& hero = StandingHero();
        const float x = hero.GetTransform().Position().x;
        const float ahead = std::string(c.name) == "beyond the rays' reach" ? 2.0f : 1.0f;
        // The open way has equal bounds and gets no wall.
        if (c.top > c.bottom) {
            // The wall is 0.5 thick, so adding 0.25 to the centre puts its near face exactly
            // `ahead` from him.
            Ground("Wall", {x + ahead + 0.25f, (c.bottom + c.top) / 2}, {0.5f, c.top - c.bottom});
        }
        // Slow enough to stay clear of the wall during the step.
        BodyOf(hero).SetVelocity({3, 0});
        hero.MovementSet(0.2f);
        Step();
        // When a ray hits, the motor doesn't write his speed and the 3 set above remains.
        // Otherwise it becomes 0.2 * 10 = 2.
        EXPECT_NEAR(Velocity(hero).x, c.stops ? 3.0f : 2.0f, 1e-3f);
        for (SceneObject* o : {TestScene().FindPath("Floor"), TestScene().FindPath("Wall"), &hero.Object()}) {
            // The open way has no wall, so the lookup may give null.
            if (o != nullptr) {
                SceneObject::DestroyImmediate(o);
            }
        }
    }
}

TEST_F(HeroMovement, OnScreenInputComesFirstAndEachBlockerStopsItsOwnSource) {
    struct Case {
        const char* name;
        float hud, keys;
        bool inputsOn, heavy, demat;
        VaroHeroState state;
        float vx;
        bool dustStops; // the running effect stops when he may not run by himself
    };
    // Speeds are the input times 10: 0.5 on screen gives 5 and -1 on the keys gives -10. Heavy
    // blocks only the keyboard, while being dematerialised or aiming blocks both sources but
    // leaves the dust alone.
    const Case cases[] = {
        {"keyboard", 0, -1, true, false, false, VaroHeroState::None, -10, false},
        {"on-screen first", 0.5f, -1, true, false, false, VaroHeroState::None, 5, false},
        {"inputs off", 0.5f, -1, false, false, false, VaroHeroState::None, 0, true},
        {"heavy blocks the keyboard", 0, -1, true, true, false, VaroHeroState::None, 0, true},
        {"heavy leaves the on-screen input", 0.5f, -1, true, true, false, VaroHeroState::None, 5, false},
        {"dematerialised", 0.5f, -1, true, false, true, VaroHeroState::None, 0, false},
        {"aiming a teleport", 0.5f, -1, true, false, false, VaroHeroState::SetupTeleport, 0, false},
    };
    VaroHero& hero = StandingHero();
    ParticleSystem* dust = hero.FxRun->GetComponent<ParticleSystem>();
    ASSERT_NE(dust, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueueAxis("Horizontal", c.keys);
        hero.MovementSet(c.hud);
        hero.SetInputsActive(c.inputsOn);
        VaroHeroTestAccess::Hold(hero, c.demat, c.heavy);
        VaroHeroTestAccess::SetState(hero, c.state);
        // The effect is started again before each step, so that it not emitting afterwards can
        // only come from this case.
        dust->Play();
        Step();
        EXPECT_NEAR(Velocity(hero).x, c.vx, 1e-3f);
        EXPECT_EQ(dust->IsEmitting(), !c.dustStops);
        if (!c.inputsOn) {
            EXPECT_EQ(hero.HudMove(), 0.0f) << "inactive inputs clear the on-screen input";
        }
        // Back on his spot, facing right, for the next case.
        hero.SetInputsActive(true);
        // This hero serves every case, so what a case changed has to be undone here: held powers,
        // state, facing and place. The first case, for one, turns him left.
        VaroHeroTestAccess::Hold(hero, false, false);
        VaroHeroTestAccess::SetState(hero, VaroHeroState::None);
        if (!hero.FacingRight()) {
            hero.Flip();
        }
        hero.GetTransform().SetPosition({0, kFeet, 0});
    }
}

TEST_F(HeroMovement, CrouchesOnTheKeyAndStaysDownUnderACeiling) {
    VaroHero& hero = StandingHero();
    // The mask has one bit per layer, and here only the bit of the Ground layer is set.
    hero.m_WhatIsGround = 1 << Layers::NameToLayer("Ground");
    QueueAxis("Horizontal", 1);
    QueueKey(Key::LeftControl, true);
    Step();
    EXPECT_TRUE(hero.Crouching());
    EXPECT_TRUE(hero.Found().anim->GetBool("Crouch"));
    EXPECT_NEAR(Velocity(hero).x, 3.6f, 1e-3f) << "crouched he goes at 0.36 of his speed";
    // The key is still held down, but only the frame in which it goes down asks for a crouch.
    Step();
    EXPECT_FALSE(hero.Crouching()) << "the key only went down once, and nothing is over his head";
    EXPECT_NEAR(Velocity(hero).x, 10.0f, 1e-3f);

    // Under a ceiling he stays down until it is gone.
    const Vec3 check = hero.Found().ceilingCheck->GetTransform().Position();
    // The ceiling is 0.6 thick with its centre 0.3 above the check, so its underside is level with
    // the check. It is wide enough that he stays under it while he moves.
    SceneObject& ceiling = Ground("Ceiling", {check.x, check.y + 0.3f}, {20, 0.6f});
    // The key must come up for a step first, or the next press would not count as a new one.
    QueueKey(Key::LeftControl, false);
    Step();
    QueueKey(Key::LeftControl, true);
    // The key asks for the crouch once, so only the ceiling can keep him down through these steps.
    Step(4);
    EXPECT_TRUE(hero.Crouching());
    EXPECT_NEAR(Velocity(hero).x, 3.6f, 1e-3f);
    ceiling.SetActive(false);
    Step();
    EXPECT_FALSE(hero.Crouching());
    EXPECT_FALSE(hero.Found().anim->GetBool("Crouch"));
}

TEST_F(HeroMovement, WindAddsItsForceForOneStepUnlessSomethingHoldsHimAgainstIt) {
    struct Case {
        const char* name;
        bool demat, heavy, stopFlag;
        Vec2 after;
    };
    const Case cases[] = {
        {"free", false, false, false, {4.0f, 2.4f}},
        {"dematerialised", true, false, false, {1.0f, 2.0f}},
        {"heavy", false, true, false, {1.0f, 2.0f}},
        {"instantly stopped", false, false, true, {1.0f, 2.0f}},
    };
    // Without gravity, a change of the vertical speed can only come from the wind.
    Physics::SetGravity({0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaroHero& hero = SpawnHero({0, 20});
        VaroHeroTestAccess::Hold(hero, c.demat, c.heavy, c.stopFlag);
        BodyOf(hero).SetVelocity({1, 2});
        // For the free hero this gives x = 1 + 3 = 4 and y = 2 + 20 * 0.02 = 2.4.
        hero.ApplyWind({3, 20}); // the horizontal force as a speed, the vertical one over the 0.02 s step
        Step();
        EXPECT_NEAR(Velocity(hero).x, c.after.x, 1e-4f);
        EXPECT_NEAR(Velocity(hero).y, c.after.y, 1e-4f);
        EXPECT_EQ(hero.Motor().WindForce().x, 0.0f);
        Step();
        // A force that was kept would have brought x to 7 by now.
        EXPECT_NEAR(Velocity(hero).x, c.after.x, 1e-4f) << "the wind must be written again for the next step";
        SceneObject::DestroyImmediate(&hero.Object());
    }
}

TEST_F(HeroMovement, PauseFreezesHimAndResumeGivesBackWhatItFound) {
    struct Case {
        const char* name;
        bool kinematic;
        VaroHeroState state;
    };
    // A stopped and a dying hero are kinematic before the pause begins. The resume must leave them
    // so, and simply switching the body back to dynamic would drop them.
    const Case cases[] = {
        {"running", false, VaroHeroState::None},
        {"instantly stopped", true, VaroHeroState::InstantStop},
        {"dying", true, VaroHeroState::Dead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaroHero& hero = SpawnHero({0, 10});
        Step();
        Body& body = BodyOf(hero);
        VaroHeroTestAccess::SetState(hero, c.state);
        // SetState changes only the state, so the frozen body that belongs to it is set up by
        // hand.
        body.SetKinematic(c.kinematic);
        body.SetVelocity(c.kinematic ? Vec2{0, 0} : Vec2{4, -2});
        VaroMono::LevelPause(true);
        const Vec3 frozenAt = hero.GetTransform().Position();
        Step(10);
        EXPECT_FALSE(hero.InputsActive());
        EXPECT_NEAR(hero.GetTransform().Position().y, frozenAt.y, 1e-4f) << "frozen in place while paused";
        VaroMono::LevelPause(false);
        EXPECT_TRUE(hero.InputsActive());
        EXPECT_EQ(body.IsKinematic(), c.kinematic);
        EXPECT_NEAR(body.Velocity().x, c.kinematic ? 0.0f : 4.0f, 1e-4f);
        EXPECT_NEAR(body.Velocity().y, c.kinematic ? 0.0f : -2.0f, 1e-4f);
        Step(10);
        if (c.kinematic) {
            EXPECT_NEAR(hero.GetTransform().Position().y, frozenAt.y, 1e-4f)
                << "a frozen hero does not fall after a pause";
        } else {
            // The returned -2 alone moves him 0.4 down in these 0.2 s, and gravity has to supply
            // the rest.
            EXPECT_LT(hero.GetTransform().Position().y, frozenAt.y - 0.5f);
        }
        SceneObject::DestroyImmediate(&hero.Object());
    }

    // Killed while the level is paused (a retry from the pause page), he stays frozen on resume.
    VaroHero& hero = SpawnHero({0, 10});
    Step();
    VaroMono::LevelPause(true);
    hero.Die(true);
    VaroMono::LevelPause(false);
    // The pause found a moving body, so giving that back without regard to the death in between
    // would let the dead hero fall.
    EXPECT_TRUE(BodyOf(hero).IsKinematic());
}

TEST_F(HeroMovement, LandsWithOneSoundAndHumsWhileRunning) {
    Floor();
    VaroHero& hero = SpawnHero({0, kFeet + 1.0f});
    AudioSource& moves = *hero.audioSourceMovment;
    Step(40);
    EXPECT_EQ(moves.clip.Name(), "Blip") << "landing";
    Step(10);
    EXPECT_FALSE(moves.IsPlaying()) << "the landing clip is short";
    // He is lifted and dropped again without having walked, which is what keeps the second landing
    // silent.
    hero.GetTransform().SetPosition({0, kFeet + 1.0f, 0});
    BodyOf(hero).SetVelocity({0, 0});
    Step(40);
    EXPECT_TRUE(hero.Grounded());
    EXPECT_FALSE(moves.IsPlaying()) << "a second landing with no walking in between sounds no more";

    // Walking does two things here: it hums on the same source that plays the landing, and it
    // makes the next landing sound again.
    hero.MovementSet(1.0f);
    Step();
    EXPECT_EQ(moves.clip.Name(), "Hum");
    EXPECT_TRUE(moves.loop);
    EXPECT_TRUE(moves.IsPlaying());
    hero.MovementSet(0.0f);
    Step();
    EXPECT_FALSE(moves.IsPlaying());
    hero.GetTransform().SetPosition({0, kFeet + 1.0f, 0});
    Step(40);
    EXPECT_EQ(moves.clip.Name(), "Blip") << "after walking, landing sounds again";
}

TEST_F(HeroDeath, DamageIsAvoidedOrTakenAndTheLastHitKills) {
    struct Case {
        const char* name;
        bool invincible, demat;
        const char* first;
        const char* second;
        bool dies;
    };
    // He starts with 1 life point, so two hits of 0.5 leave 0.5 and then 0. A hit that is avoided
    // costs nothing, so both of its messages are the same.
    const Case cases[] = {
        {"invincible", true, false, "Invincible hero is avoiding 0.5 damage.",
         "Invincible hero is avoiding 0.5 damage.", false},
        {"dematerialised", false, true, "Dematerialized hero is avoiding 0.5 damage.",
         "Dematerialized hero is avoiding 0.5 damage.", false},
        {"two half hits", false, false, "Hero is taking 0.5 damage. 0.5 HP left.",
         "Hero is taking 0.5 damage. 0 HP left.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaroHero& hero = StandingHero();
        hero.IsInvincible = c.invincible;
        VaroHeroTestAccess::Hold(hero, c.demat, false);
        // The log carries over from case to case, so it is emptied before the messages are
        // counted.
        log.Clear();
        hero.InflicDamage(0.5f);
        EXPECT_TRUE(log.Contains(c.first, LogLevel::Info));
        EXPECT_FALSE(hero.Dying()) << "no hit before the last one kills";
        hero.InflicDamage(0.5f);
        // Equal texts are expected twice, different ones once. One side is made a std::string so
        // that the characters are compared and not the two pointers.
        EXPECT_EQ(log.Count(c.second), c.first == std::string(c.second) ? 2u : 1u);
        EXPECT_EQ(hero.Dying(), c.dies);
        EXPECT_EQ(hero.PowerState() == VaroHeroState::Dead, c.dies) << "the death routine starts at once";
        SceneObject::DestroyImmediate(TestScene().FindPath("Floor"));
        SceneObject::DestroyImmediate(&hero.Object());
    }
}

TEST_F(HeroDeath, AFullDeathShowsOnlyTheEffectThenWaitsBeforeTheReload) {
    VaroHero& hero = StandingHero();
    // He is running when he dies, so the zero speed below shows that the death stopped him.
    hero.MovementSet(1.0f);
    Step();
    hero.Die(false);
    EXPECT_TRUE(hero.Dying());
    EXPECT_EQ(hero.PowerState(), VaroHeroState::Dead);
    EXPECT_FALSE(hero.Found().footCollider->Enabled());
    EXPECT_TRUE(BodyOf(hero).IsKinematic());
    EXPECT_NEAR(Velocity(hero).x, 0.0f, 1e-6f);
    EXPECT_TRUE(log.Contains(kNoBoard, LogLevel::Warning));
    // The death effect is itself a child of the hero, so the routine can't switch off the whole
    // object: it hides the other children and shows this one.
    for (std::size_t i = 0; i < hero.Object().ChildCount(); ++i) {
        const SceneObject* child = hero.Object().Child(i);
        EXPECT_EQ(child->ActiveSelf(), child == hero.FxCharacterDead.Get()) << child->Name();
    }
    EXPECT_GT(VaroFx::GroupSystems(hero.FxCharacterDead.Get()).size(), 0u);
    EXPECT_TRUE(VaroFx::IsPlayingFxGroup(hero.FxCharacterDead.Get()));
    EXPECT_EQ(hero.audioPower2d->clip.Name(), "Explosion");
    EXPECT_TRUE(hero.audioPower2d->IsPlaying());

    const Vec3 diedAt = hero.GetTransform().Position();
    // Input is still given after the death, and it must not move him.
    hero.MovementSet(1.0f);
    Step(45); // 0.9 s of the 1 s wait
    EXPECT_FALSE(log.Contains(kNoReload));
    EXPECT_NEAR(hero.GetTransform().Position().x, diedAt.x, 1e-4f) << "a dead hero neither runs nor falls";
    EXPECT_FALSE(hero.Found().heroRoot->ActiveSelf());
    // Now 51 steps have passed, 1.02 s, just beyond the wait.
    Step(6);
    EXPECT_TRUE(log.Contains(kNoReload, LogLevel::Warning))
        << "no level manager and no build index: said, not done";
    EXPECT_EQ(log.Count(kNoBoard), 1u);
}

TEST_F(HeroDeath, AQuickRestartSkipsTheSequenceAndTheWait) {
    VaroHero& hero = StandingHero();
    hero.Die(true);
    EXPECT_EQ(hero.PowerState(), VaroHeroState::Dead);
    EXPECT_TRUE(log.Contains(kNoReload)) << "the reload is asked at once";
    // Read before any step: the quick way leaves the body visible, and it is the next frame that
    // hides him for having no life left.
    EXPECT_TRUE(hero.Found().heroRoot->ActiveSelf()) << "no death sequence";
    EXPECT_FALSE(hero.FxCharacterDead->ActiveSelf());
    Step();
    EXPECT_FALSE(hero.Found().heroRoot->ActiveSelf()) << "without life he is hidden from the next frame";
}

TEST_F(HeroDeath, FallingBelowTheLimitKillsOnceAndTheResetBringsEverythingBack) {
    VaroHero& hero = StandingHero();
    hero.m_FallDeathWithoutBoard = true;
    // The limit is put above his standing height, so he counts as fallen without having to move.
    hero.m_LowerPositionWithoutBoard = kFeet + 1.0f; // he stands below it
    // Turned left first, so that the reset has a facing to bring back.
    hero.Flip();
    Step(3);
    EXPECT_EQ(hero.PowerState(), VaroHeroState::Dead);
    EXPECT_EQ(log.Count(kNoBoard), 1u) << "dead, the fall test is off";

    // He still stands below the limit, so with the test left on he would die again in the steps
    // after the reset.
    hero.m_FallDeathWithoutBoard = false;
    VaroMono::LevelReset();
    EXPECT_FALSE(hero.Dying());
    EXPECT_EQ(hero.PowerState(), VaroHeroState::None);
    EXPECT_FLOAT_EQ(hero.LifePoints(), hero.m_LifePoints);
    EXPECT_TRUE(hero.FacingRight());
    EXPECT_GT(hero.GetTransform().Right().x, 0.99f);
    EXPECT_TRUE(hero.Found().footCollider->Enabled());
    EXPECT_FALSE(BodyOf(hero).IsKinematic());
    EXPECT_FLOAT_EQ(BodyOf(hero).gravityScale, hero.InitGravityScale());
    // Each child must return to its recorded state, which is not the same as all being shown: the
    // death effect goes back to hidden.
    for (std::size_t i = 0; i < hero.Object().ChildCount(); ++i) {
        EXPECT_EQ(hero.Object().Child(i)->ActiveSelf(), hero.RecordedChildStates()[i])
            << hero.Object().Child(i)->Name();
    }
    Step(5);
    EXPECT_TRUE(hero.Found().heroRoot->ActiveInHierarchy());
    EXPECT_TRUE(hero.Grounded());
}

// The shipped test level driven by the scripted run: he runs with the keyboard, crouches under
// the overhang, drops off the ledge, runs on with a pad and falls into the pit to his death.
TEST(HeroScriptedRun, TheTestLevelEndsInTheDeathRoutine) {
    // This test needs the shipped data and its own input module, so it builds an engine itself and
    // does not use the fixture.
    Log::SetQuiet(true);
    LogCapture log;
    EngineConfig config;
    config.dataDir = ShippedDataDir();
    Engine engine(config);
    ASSERT_NE(engine.Scenes().LoadSceneNow("HeroTest"), nullptr);
    std::string error;
    // Load gives an empty result on failure and puts the reason in error, which the assertion then
    // prints.
    auto timeline = InputTimeline::Load(TestDataDir() / "hero" / "HeroRun.json", error);
    ASSERT_TRUE(timeline) << error;
    InputModule& input = engine.AddModule(std::make_unique<InputModule>());
    input.Play(*timeline, true);
    VaroHero* hero = VaroHero::Single();
    ASSERT_NE(hero, nullptr);
    bool crouched = false;
    bool droppedOffTheLedge = false;
    // The bound keeps the test finite if the run never asks to quit.
    for (int frame = 0; frame < 400 && !engine.QuitRequested(); ++frame) {
        engine.Frame();
        // Crouching and dropping are over long before the run ends, so they are noted frame by
        // frame.
        crouched = crouched || hero->Crouching();
        droppedOffTheLedge =
            droppedOffTheLedge || (!hero->Grounded() && hero->GetTransform().Position().x < -2.0f &&
                                   hero->GetTransform().Position().x > -6.0f);
    }
    EXPECT_TRUE(crouched);
    EXPECT_TRUE(droppedOffTheLedge);
    EXPECT_EQ(hero->PowerState(), VaroHeroState::Dead);
    EXPECT_EQ(log.Count(kNoBoard), 1u);
    // The timeline brings its own expectations, and an empty result means that none of them
    // failed.
    EXPECT_TRUE(CheckExpectations(*timeline, engine.Scenes()).empty());
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0u);
}

} // namespace
} // namespace varo::test
