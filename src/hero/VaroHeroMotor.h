#pragma once

#include "platform/Math.h"

#include <optional>

namespace varo {

// The input the hero steers by in one physics step.
struct HeroRunInput {
    float move = 0.0f; // -1 (left) to 1 (right)
    bool crouch = false;
};

// What the motor asks of the world around the hero. The hero component answers from the scene
// (his body, the physics queries, the player's input); a test answers with plain values.
class HeroMotorWorld {
public:
    virtual Vec2 Velocity() const = 0;
    virtual void SetVelocity(Vec2 velocity) = 0;
    virtual float GravityScale() const = 0;
    virtual void SetGravityScale(float scale) = 0;
    // The foot test meets ground.
    virtual bool GroundUnderFoot() = 0;
    // Something is just over his head (keeps a crouching hero down).
    virtual bool CeilingOverHead() = 0;
    // A wall along his facing; asked after any turn of the same step.
    virtual bool WallAhead() = 0;
    // Asked only in a step where he steers and is not dematerialised.
    virtual HeroRunInput ReadRunInput() = 0;
    // He turned round; facing is a rotation the world applies at once.
    virtual void Turned(bool facingRight) = 0;

protected:
    ~HeroMotorWorld() = default;
};

// The motor's settings, from the hero's data.
struct HeroMotorSettings {
    float maxSpeed = 10.0f;
    float crouchSpeed = 0.36f;
    bool airControl = false;
    float dashForce = 400.0f;
    float dashDuration = 0.5f;
    float jetForce = 400.0f;
    float jetDuration = 0.5f;
    float heavyGravityScale = 3.0f;
    float initGravityScale = 1.0f;
};

// The held powers and the aiming state, as the motor sees them in a step.
struct HeroMotorPowers {
    bool demat = false;
    bool heavy = false;
    bool instantStop = false;
    bool aiming = false; // aiming a teleport: he does not run
};

// What a physics step showed, for the animator and the sounds.
struct HeroMotorReport {
    bool grounded = false;
    float verticalSpeed = 0.0f;
    bool landed = false; // came down on the ground this step
    bool wallRunning = false;
    std::optional<bool> crouching; // set when he steered
    std::optional<float> runSpeed; // |input| when he could steer (grounded, or with air control)
    bool walking = false;          // with runSpeed: the walking sound plays, else it stops
};

// The hero's movement without a scene: the ground test, running and crouching, facing, the dash
// and jet timers, wind and gravity. The hero component owns one and runs Step every physics
// step that is not frozen (instant stop, death).
class VaroHeroMotor {
public:
    HeroMotorReport Step(HeroMotorWorld& world, const HeroMotorSettings& settings,
                         const HeroMotorPowers& powers, float fixedStep, float windStep);

    // Back to the set-up state: facing right, no dash, jet or wall run.
    void SetUp();
    void Turn() { m_facingRight = !m_facingRight; }
    void StartDash(float duration) { m_dashLeft = duration; }
    void StartJet(float duration) { m_jetLeft = duration; }
    // A dash or jet started elsewhere does not carry on.
    void StopDashAndJet();
    // Wind for the next step only: the horizontal force is a speed, the vertical one an
    // acceleration over the step.
    void ApplyWind(Vec2 force) { m_wind = force; }

    bool Grounded() const { return m_grounded; }
    bool FacingRight() const { return m_facingRight; }
    bool Crouching() const { return m_crouch; }
    bool WallRunning() const { return m_wallRunning; }
    bool DashOrJetRuns() const { return m_dashLeft > 0.0f || m_jetLeft > 0.0f; }
    float DashLeft() const { return m_dashLeft; }
    float JetLeft() const { return m_jetLeft; }
    Vec2 WindForce() const { return m_wind; }

private:
    void Move(HeroMotorWorld& world, const HeroMotorSettings& settings, HeroRunInput input,
              HeroMotorReport& report);

    bool m_grounded = false;
    bool m_facingRight = true;
    bool m_crouch = false;
    bool m_wallRunning = false;
    float m_dashLeft = 0.0f;
    float m_jetLeft = 0.0f;
    Vec2 m_wind{};
};

} // namespace varo
