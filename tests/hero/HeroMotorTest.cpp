/*
 * Tests the hero's movement motor alone, without engine or physics. Each call of Step reads the
 * fake world's probes, velocity and input and writes velocity and gravity back, so a test sets
 * plain values, steps and compares. The motor keeps facing, crouch, dash, jet and wind between
 * steps, which is why several tests depend on the order of their steps.
 */
#include "hero/VaroHeroMotor.h"

#include <gtest/gtest.h>
#include <vector>

namespace varo::test {
namespace {

// The world around the motor as plain values: what the probes answer and what the body holds.
struct FakeWorld final : HeroMotorWorld {
    bool ground = true;
    bool ceiling = false;
    bool wall = false;
    HeroRunInput input;
    Vec2 velocity{};
    float gravityScale = 3.0f;
    // Counts the reads, so a test can tell input that was never asked for from input that was read
    // and had no effect.
    int runInputsRead = 0;
    // One entry for each turn reported, holding the new facing.
    std::vector<bool> turns;

    Vec2 Velocity() const override { return velocity; }
    void SetVelocity(Vec2 v) override { velocity = v; }
    float GravityScale() const override { return gravityScale; }
    void SetGravityScale(float scale) override { gravityScale = scale; }
    bool GroundUnderFoot() override { return ground; }
    bool CeilingOverHead() override { return ceiling; }
    bool WallAhead() override { return wall; }
    HeroRunInput ReadRunInput() override {
        ++runInputsRead;
        return input;
    }
    void Turned(bool facingRight) override { turns.push_back(facingRight); }
};

constexpr float kStep = 0.02f;

// Sets only the values the dash, jet and gravity tests compute with. The run speed of 10 and the
// crouch factor of 0.36 seen in the expectations come from the defaults of HeroMotorSettings, so
// changing those defaults changes the results here.
HeroMotorSettings Settings() {
    HeroMotorSettings s;
    s.initGravityScale = 3.0f;
    s.dashForce = 400.0f;
    s.dashDuration = 0.5f;
    s.jetForce = 20.0f;
    s.jetDuration = 0.1f;
    return s;
}

TEST(HeroMotor, OneStepRunsByInputUnlessSomethingHoldsHim) {
    struct Case {
        const char* name;
        bool ground, airControl, wall;
        HeroMotorPowers powers;
        HeroRunInput input;
        Vec2 velocityAfter;
        bool facingRightAfter;
        float gravityAfter;
    };
    // Every case starts at velocity (2, -1), facing right. An x of 2 afterwards means the motor
    // left the speed alone, while 0 means it stopped him. Otherwise x is input times 10: -0.5
    // gives -5, and crouching gives 1 * 10 * 0.36 = 3.6. Heavy gives a gravity of 3 * 3 = 9.
    const Case cases[] = {
        {"runs right", true, false, false, {}, {1.0f, false}, {10.0f, -1.0f}, true, 3.0f},
        {"runs left and turns", true, false, false, {}, {-0.5f, false}, {-5.0f, -1.0f}, false, 3.0f},
        {"crouched, at 0.36 of his speed", true, false, false, {}, {1.0f, true}, {3.6f, -1.0f}, true, 3.0f},
        {"in the air he neither steers nor turns",
         false,
         false,
         false,
         {},
         {-1.0f, false},
         {2.0f, -1.0f},
         true,
         3.0f},
        {"air control steers in the air",
         false,
         true,
         false,
         {},
         {-1.0f, false},
         {-10.0f, -1.0f},
         false,
         3.0f},
        {"a wall ahead keeps his speed", true, false, true, {}, {1.0f, false}, {2.0f, -1.0f}, true, 3.0f},
        {"dematerialised he does not run",
         true,
         false,
         false,
         {.demat = true},
         {1.0f, false},
         {0.0f, -1.0f},
         true,
         3.0f},
        {"aiming he does not run",
         true,
         false,
         false,
         {.aiming = true},
         {1.0f, false},
         {0.0f, -1.0f},
         true,
         3.0f},
        {"heavy triples his gravity",
         true,
         false,
         false,
         {.heavy = true},
         {1.0f, false},
         {10.0f, -1.0f},
         true,
         9.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new motor and world for each case, since facing and the counters would carry over.
        VaroHeroMotor motor;
        FakeWorld world;
        world.ground = c.ground;
        world.wall = c.wall;
        world.input = c.input;
        world.velocity = {2.0f, -1.0f};
        HeroMotorSettings settings = Settings();
        settings.airControl = c.airControl;
        const HeroMotorReport report = motor.Step(world, settings, c.powers, kStep, kStep);
        EXPECT_NEAR(world.velocity.x, c.velocityAfter.x, 1e-4f);
        EXPECT_NEAR(world.velocity.y, c.velocityAfter.y, 1e-4f);
        EXPECT_EQ(motor.FacingRight(), c.facingRightAfter);
        EXPECT_EQ(world.turns.size(), c.facingRightAfter ? 0u : 1u) << "each turn is applied at once";
        EXPECT_FLOAT_EQ(world.gravityScale, c.gravityAfter);
        EXPECT_EQ(report.grounded, c.ground);
        EXPECT_EQ(motor.Grounded(), c.ground);
        // Aiming also stops him, but there the input is still read once; only dematerialising
        // skips the read.
        EXPECT_EQ(world.runInputsRead, c.powers.demat ? 0 : 1) << "a dematerialised hero reads no input";
    }
}

TEST(HeroMotor, TheGroundTestReportsTheLandingOnce) {
    VaroHeroMotor motor;
    FakeWorld world;
    world.ground = false;
    world.velocity = {0.0f, -4.0f};
    EXPECT_FALSE(motor.Step(world, Settings(), {}, kStep, kStep).landed);
    world.ground = true;
    // A landing needs the previous step in the air, this one on the ground and a speed that is not
    // upwards. The speed reported is the one he came down with, -4.
    const HeroMotorReport landing = motor.Step(world, Settings(), {}, kStep, kStep);
    EXPECT_TRUE(landing.landed);
    EXPECT_FLOAT_EQ(landing.verticalSpeed, -4.0f);
    EXPECT_FALSE(motor.Step(world, Settings(), {}, kStep, kStep).landed) << "standing is no landing";
    world.ground = false;
    motor.Step(world, Settings(), {}, kStep, kStep);
    world.ground = true;
    // He is in the air one step and on the ground the next, as in the landing above; only the
    // upward speed differs.
    world.velocity = {0.0f, 3.0f};
    EXPECT_FALSE(motor.Step(world, Settings(), {}, kStep, kStep).landed) << "going up through a ledge";
}

TEST(HeroMotor, ADashFallsOffLinearlyAndHeDoesNotSteerUntilItEnds) {
    VaroHeroMotor motor;
    FakeWorld world;
    // Input points left while he faces right, so any steering during the dash would show as a
    // wrong sign in x.
    world.input = {-1.0f, false};
    world.velocity = {0.0f, -1.0f};
    motor.StartDash(0.5f);
    // The speed of a step is set by the time left before it: 0.5, 0.48, 0.46 ... of 0.5 s.
    int step = 0;
    for (; step < 30; ++step) {
        SCOPED_TRACE(step);
        motor.Step(world, Settings(), {}, kStep, kStep);
        if (!motor.DashOrJetRuns()) {
            break;
        }
        // Time left over duration times the force: step 0 gives 400, step 1 gives 0.48 / 0.5 * 400
        // = 384. Vertical speed is not touched.
        EXPECT_NEAR(world.velocity.x, (0.5f - static_cast<float>(step) * kStep) / 0.5f * 400.0f, 1e-2f);
        EXPECT_FLOAT_EQ(world.velocity.y, -1.0f);
        EXPECT_EQ(world.runInputsRead, 0) << "no steering during the dash";
    }
    // 0.5 s is 25 steps of 0.02, but 0.02 is not exact in binary, so the last step is accepted
    // within a small range.
    EXPECT_GE(step, 23);
    EXPECT_LE(step, 25);
    EXPECT_EQ(world.runInputsRead, 1) << "the step that ends the dash steers again";
    EXPECT_NEAR(world.velocity.x, -10.0f, 1e-4f) << "he runs (and turns) again";

    // Facing left, the dash goes left.
    motor.StartDash(0.5f);
    // The step that ended the first dash turned him left, so the same call now gives the full
    // force with the opposite sign.
    motor.Step(world, Settings(), {}, kStep, kStep);
    EXPECT_NEAR(world.velocity.x, -400.0f, 1e-3f);
    motor.StopDashAndJet();
    EXPECT_FALSE(motor.DashOrJetRuns());
}

TEST(HeroMotor, AJetCarriesHimUpTheWallForItsDuration) {
    VaroHeroMotor motor;
    FakeWorld world;
    world.input = {1.0f, false};
    world.velocity = {5.0f, -2.0f};
    motor.StartJet(0.1f);
    int steps = 0;
    // The cap of 20 steps keeps a jet that never ends from hanging the test; the bounds after the
    // loop then fail it.
    while (motor.DashOrJetRuns() && steps < 20) {
        const HeroMotorReport report = motor.Step(world, Settings(), {}, kStep, kStep);
        ++steps;
        EXPECT_TRUE(report.wallRunning);
        EXPECT_FLOAT_EQ(world.velocity.y, 20.0f);
        // Up the wall without steering; the step that ends the jet steers again.
        EXPECT_FLOAT_EQ(world.velocity.x, motor.DashOrJetRuns() ? 0.0f : 10.0f);
        // The last step does both: it still lifts him at 20 and reports wall running, yet already
        // reads input and runs at 10. Only the step after it reports no wall running.
        EXPECT_EQ(world.runInputsRead, motor.DashOrJetRuns() ? 0 : 1);
    }
    EXPECT_GE(steps, 5);
    EXPECT_LE(steps, 6);
    EXPECT_FALSE(motor.Step(world, Settings(), {}, kStep, kStep).wallRunning);
}

TEST(HeroMotor, WindPushesForOneStepUnlessAHeldPowerHoldsHim) {
    struct Case {
        const char* name;
        HeroMotorPowers powers;
        Vec2 after;
    };
    // The two axes work differently. Horizontal wind is added to the speed as it is, 1 + 3 = 4,
    // while vertical wind acts as an acceleration over the step, 2 + 20 * 0.02 = 2.4. The held
    // powers leave both axes unchanged.
    const Case cases[] = {
        {"free", {}, {4.0f, 2.4f}},
        {"dematerialised", {.demat = true}, {1.0f, 2.0f}},
        {"heavy", {.heavy = true}, {1.0f, 2.0f}},
        {"instantly stopped", {.instantStop = true}, {1.0f, 2.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VaroHeroMotor motor;
        FakeWorld world;
        world.ground = false; // no steering, so the wind alone moves him
        world.velocity = {1.0f, 2.0f};
        motor.ApplyWind({3.0f, 20.0f});
        motor.Step(world, Settings(), c.powers, kStep, kStep);
        EXPECT_NEAR(world.velocity.x, c.after.x, 1e-4f);
        EXPECT_NEAR(world.velocity.y, c.after.y, 1e-4f);
        EXPECT_EQ(motor.WindForce().x, 0.0f) << "the wind must be written again for the next step";
        // No wind is written before this step, so x must stay as it was. In the held cases this
        // also shows that the blocked wind was dropped and not saved up.
        motor.Step(world, Settings(), c.powers, kStep, kStep);
        EXPECT_NEAR(world.velocity.x, c.after.x, 1e-4f);
    }
}

TEST(HeroMotor, ACrouchingHeroStaysDownUnderACeilingAndTheSetUpFacesHimRight) {
    VaroHeroMotor motor;
    FakeWorld world;
    world.input = {1.0f, true};
    motor.Step(world, Settings(), {}, kStep, kStep);
    EXPECT_TRUE(motor.Crouching());
    world.input = {1.0f, false};
    // Input no longer asks for a crouch, but the ceiling keeps him down and at crouch speed, 10 *
    // 0.36 = 3.6, until there is room to stand.
    world.ceiling = true;
    EXPECT_EQ(motor.Step(world, Settings(), {}, kStep, kStep).crouching, true);
    EXPECT_NEAR(world.velocity.x, 3.6f, 1e-4f);
    world.ceiling = false;
    EXPECT_EQ(motor.Step(world, Settings(), {}, kStep, kStep).crouching, false);
    EXPECT_NEAR(world.velocity.x, 10.0f, 1e-4f);

    // He faces right after the steps above, so this turns him left; with the dash started too,
    // SetUp has both a facing and a running move to undo.
    motor.Turn();
    motor.StartDash(0.5f);
    motor.SetUp();
    EXPECT_TRUE(motor.FacingRight());
    EXPECT_FALSE(motor.DashOrJetRuns());
}

} // namespace
} // namespace varo::test
