/*
 * Works out the hero's velocity and gravity scale for one physics step, acting through the
 * HeroMotorWorld passed in. Step tests the ground, lets a running dash or jet set the velocity or
 * else has Move steer, then adds wind to the result and sets gravity. Timers, facing, crouch and
 * pending wind persist between steps.
 */
#include "hero/VaroHeroMotor.h"

#include "hero/VaroHeroPowerRules.h"

#include <cmath>

namespace varo {

void VaroHeroMotor::SetUp() {
    m_facingRight = true;
    m_wallRunning = false;
    StopDashAndJet();
}

void VaroHeroMotor::StopDashAndJet() {
    m_dashLeft = 0.0f;
    m_jetLeft = 0.0f;
}

HeroMotorReport VaroHeroMotor::Step(HeroMotorWorld& world, const HeroMotorSettings& settings,
                                    const HeroMotorPowers& powers, float fixedStep, float windStep) {
    HeroMotorReport report;
    const bool wasGrounded = m_grounded;
    m_grounded = world.GroundUnderFoot();
    m_wallRunning = false;
    const float vy = world.Velocity().y;
    report.grounded = m_grounded;
    report.verticalSpeed = vy;
    // Compares with the ground state saved before this step's test; a hero rising at 0.01 or
    // faster has not landed.
    report.landed = vy < 0.01f && !wasGrounded && m_grounded;

    // While a dash or a jet runs the hero does not steer.
    if (m_dashLeft > 0.0f) {
        const float left = m_dashLeft;
        m_dashLeft -= fixedStep;
        world.SetVelocity(
            {DashSpeed(left, settings.dashDuration, settings.dashForce, m_facingRight), world.Velocity().y});
    }
    // Comes after the dash, so with both running the jet's purely vertical velocity wins.
    if (m_jetLeft > 0.0f) {
        m_wallRunning = true;
        m_jetLeft -= fixedStep;
        world.SetVelocity({0.0f, settings.jetForce});
    }
    report.wallRunning = m_wallRunning;
    if (!DashOrJetRuns()) {
        // Demat skips reading input altogether, while aiming drops only the move and keeps crouch.
        HeroRunInput input = powers.demat ? HeroRunInput{} : world.ReadRunInput();
        if (powers.aiming) {
            input.move = 0.0f;
        }
        Move(world, settings, input, report);
    }

    if (m_wind.x != 0.0f || m_wind.y != 0.0f) {
        if (!powers.demat && !powers.heavy && !powers.instantStop) {
            const Vec2 v = world.Velocity();
            world.SetVelocity({v.x + m_wind.x, v.y + m_wind.y * windStep});
        }
        // Cleared even when a power blocked it, so old wind cannot act in a later step.
        m_wind = {};
    }
    const float gravity = settings.initGravityScale * (powers.heavy ? settings.heavyGravityScale : 1.0f);
    if (world.GravityScale() != gravity) {
        world.SetGravityScale(gravity);
    }
    return report;
}

void VaroHeroMotor::Move(HeroMotorWorld& world, const HeroMotorSettings& settings, HeroRunInput input,
                         HeroMotorReport& report) {
    // Stays down while something is just over his head.
    const bool crouch = input.crouch || (m_crouch && world.CeilingOverHead());
    m_crouch = crouch;
    report.crouching = crouch;
    if (!m_grounded && !settings.airControl) {
        return;
    }
    float move = input.move;
    // Turns before the wall test, which looks along his facing.
    if ((m_facingRight && move < 0.0f) || (!m_facingRight && move > 0.0f)) {
        Turn();
        world.Turned(m_facingRight);
    }
    if (crouch) {
        move *= settings.crouchSpeed;
    }
    report.runSpeed = std::fabs(move);
    report.walking = std::fabs(move) > 0.1f && m_grounded;
    if (world.WallAhead()) {
        return; // against a wall: he does not push into it
    }
    // At maxSpeed 10 and crouchSpeed 0.36, a crouched move of -1 gives -3.6.
    world.SetVelocity({move * settings.maxSpeed, world.Velocity().y});
}

} // namespace varo
