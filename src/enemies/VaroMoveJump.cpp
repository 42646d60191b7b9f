/*
 * Alternates between a wait on the ground and a flight, with m_Airing telling which one runs.
 * OnFrame counts the wait down and calls Jump; a ground contact or the fallback ray calls
 * TouchGround, which draws the next wait. OnAfterFrame switches the animation once the fall is
 * fast enough. m_Stop halts only OnFrame, so contacts and the falling animation are still handled.
 */
#include "enemies/VaroMoveJump.h"

#include "enemies/EnemyParts.h"
#include "enemies/VaroEnemy.h"
#include "framework/VaroUtils.h"
#include "platform/Random.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(VaroMoveJump) {
    type.Field("m_jumpDelay", &VaroMoveJump::m_jumpDelay)
        .Field("m_jumpImpulse", &VaroMoveJump::m_jumpImpulse)
        .Field("RandomImpulseAndDelay", &VaroMoveJump::RandomImpulseAndDelay)
        .Field("audioSource", &VaroMoveJump::audioSource)
        .Field("audioJump", &VaroMoveJump::audioJump)
        .Field("m_wallCheckStart", &VaroMoveJump::m_wallCheckStart)
        .Field("m_wallCheckEnd", &VaroMoveJump::m_wallCheckEnd)
        .Field("m_forceAiringDelay", &VaroMoveJump::m_forceAiringDelay)
        .Operation("TouchGround", &VaroMoveJump::TouchGround);
}

void VaroMoveJump::Setup() {
    m_airingTimeStart = 0.0f;
    SceneObject& self = Object();
    m_GroundCheck.Reset(self.FindChild("GroundCheck"));
    m_Enemy.Reset(self.GetComponent<VaroEnemy>());
    m_RigidBody.Reset(self.GetComponent<Body>());
    m_Anim.Reset(self.GetComponent<Animator>());
    m_Airing = true;
    m_JumpDelayLeft = m_jumpDelay;
    // Has to come after the lookups, because it uses the animator and the enemy. It replaces the
    // two values set just above: the hopper starts on the ground with a fresh wait.
    TouchGround();
}

void VaroMoveJump::SetAiring(bool value) {
    m_Airing = value;
    if (Animator* anim = m_Anim.Get()) {
        anim->SetBool("isAiring", value);
    }
}

// With randomising on and a delay of 4, the wait is drawn between 0 and 4. Resetting the trigger
// drops a fall still pending in the animator, which could otherwise play after the landing.
void VaroMoveJump::TouchGround() {
    m_JumpDelayLeft = RandomImpulseAndDelay ? Random::Range(0.0f, m_jumpDelay) : m_jumpDelay;
    SetAiring(false);
    if (Animator* anim = m_Anim.Get(); anim != nullptr && m_Enemy.Get() != nullptr) {
        anim->ResetTrigger(m_Enemy->GetTypedTrigger("falling"));
    }
}

void VaroMoveJump::OnFrame() {
    if (m_Stop) {
        return;
    }
    const int ground = VaroUtils::GetGroundLayerMask();
    if (m_Airing) {
        // Fallback for a landing that no contact reported. The ray follows the object's own down
        // direction, and it is retried each frame until it hits ground.
        if (Time::Now() - m_airingTimeStart > m_forceAiringDelay) {
            const Transform& t = GetTransform();
            const Vec3 position = t.Position();
            const Vec3 down = -t.Up();
            if (Physics::Raycast({position.x, position.y}, {down.x, down.y}, k_LandingRayLength, ground)) {
                TouchGround();
            }
        }
        return;
    }
    m_JumpDelayLeft -= Time::Delta();
    // The wait is over only below zero. It is not restarted here, so if the circle finds no ground
    // the test repeats every frame until it does.
    if (m_JumpDelayLeft >= 0.0f) {
        return;
    }
    const SceneObject* check = m_GroundCheck.Get();
    if (check == nullptr) {
        return; // nothing to test the take-off ground with: the jump is skipped
    }
    const Vec3 centre = check->GetTransform().Position();
    if (Physics::OverlapCircle({centre.x, centre.y}, c_GroundedRadius, ground) != nullptr) {
        Jump();
    }
}

// The impulse is used directly as a velocity and replaces the current one. With (10, 20) the hop
// goes 10 sideways, signed by the facing, and 20 up, or between 10 and 20 up when randomised.
void VaroMoveJump::Jump() {
    const float vertical =
        RandomImpulseAndDelay ? Random::Range(m_jumpImpulse.x, m_jumpImpulse.y) : m_jumpImpulse.y;
    if (Body* body = m_RigidBody.Get()) {
        body->SetVelocity({EnemyParts::FacingSign(GetTransform()) * m_jumpImpulse.x, vertical});
    }
    SetAiring(true);
    if (Animator* anim = m_Anim.Get(); anim != nullptr && m_Enemy.Get() != nullptr) {
        anim->SetTrigger(m_Enemy->GetTypedTrigger("jumping"));
    }
    m_airingTimeStart = Time::Now();
    if (AudioSource* source = audioSource.Get()) {
        source->PlayOneShot(audioJump);
    }
}

void VaroMoveJump::OnAfterFrame() {
    const Body* body = m_RigidBody.Get();
    // Slow descent near the top of the hop does not count: the body must be falling faster than 5.
    if (!m_Airing || body == nullptr || body->Velocity().y >= k_FallingSpeed) {
        return;
    }
    if (Animator* anim = m_Anim.Get(); anim != nullptr && m_Enemy.Get() != nullptr) {
        anim->ResetTrigger(m_Enemy->GetTypedTrigger("jumping"));
        anim->SetTrigger(m_Enemy->GetTypedTrigger("falling"));
    }
}

void VaroMoveJump::OnContactStay(const Contact& contact) {
    if (contact.OtherObject().Layer() != VaroUtils::GetGroundLayer()) {
        return;
    }
    const Transform& t = GetTransform();
    const Body* body = m_RigidBody.Get();
    // Standing keeps reporting the ground every step: only a landing restarts the wait, or the
    // wait would never run out. A body still rising has just taken off.
    const bool canLand = m_Airing && (body == nullptr || body->Velocity().y <= k_RisingSpeed);
    for (const ContactPoint& point : contact.Points()) {
        // In local space the front is at positive x whichever way a mirrored enemy faces, so one
        // test serves both directions.
        const Vec3 local = t.InverseTransformPoint({point.point.x, point.point.y, 0.0f});
        // The floor test comes first, so a slope passing both tests is floor: a normal of (0.6,
        // 0.8) at local height -0.5 lands the hopper and does not turn it.
        if (local.y < -0.2f && point.normal.y > 0.4f) {
            if (canLand) {
                TouchGround();
            }
        } else if (local.x > 0.0f && std::abs(point.normal.x) > 0.5f) {
            if (VaroEnemy* enemy = m_Enemy.Get()) {
                enemy->Turn(true, false);
            }
        }
    }
}

void VaroMoveJump::OnContactExit(const Contact& contact) {
    if (contact.OtherObject().Layer() == VaroUtils::GetGroundLayer()) {
        // Slipping off a ledge counts as airborne too, but m_airingTimeStart keeps the time of the
        // last jump, so the fallback ray may be allowed at once.
        SetAiring(true);
    }
}

} // namespace varo
