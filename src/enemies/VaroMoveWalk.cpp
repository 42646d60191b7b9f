/*
 * Probes each frame for a wall ahead, for ground ahead and for ground under the solid box, then
 * turns, stands or walks. The m_stop flag is shared: others request a stop through it, and the
 * walker sets or clears it when it meets an obstacle. A pause switches off m_moveActive, after
 * which OnFrame still refreshes m_grounded but leaves body, animation and sound alone.
 */
#include "enemies/VaroMoveWalk.h"

#include "enemies/EnemyParts.h"
#include "enemies/VaroEnemy.h"
#include "framework/VaroUtils.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Body.h"
#include "platform/physics/ShapeColliders.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroMoveWalk) {
    type.Field("m_wallCheckStart", &VaroMoveWalk::m_wallCheckStart)
        .Field("m_wallCheckEnd", &VaroMoveWalk::m_wallCheckEnd)
        .Field("m_cliffCheckStart", &VaroMoveWalk::m_cliffCheckStart)
        .Field("m_cliffCheckEnd", &VaroMoveWalk::m_cliffCheckEnd)
        .Field("audioSource", &VaroMoveWalk::audioSource)
        .Field("audioWalk", &VaroMoveWalk::audioWalk)
        .Field("audioLand", &VaroMoveWalk::audioLand)
        .Field("m_speed", &VaroMoveWalk::m_speed)
        .Field("m_moveActive", &VaroMoveWalk::m_moveActive)
        .Field("m_stop", &VaroMoveWalk::m_stop);
}

void VaroMoveWalk::Init() {
    SceneObject& self = Object();
    m_RigidBody.Reset(self.GetComponent<Body>());
    m_Enemy.Reset(self.GetComponent<VaroEnemy>());
    m_Anim.Reset(self.GetComponent<Animator>());
    m_Collider.Reset(EnemyParts::SolidBox(self));
    // Other enemies count as walls but not as floor, so a walker turns at them and does not take
    // one below an edge for ground ahead.
    m_wallDetectLayers = VaroUtils::GetGroundLayerMask() | VaroUtils::GetEnemiesLayerMask();
    m_cliffDetectLayers = VaroUtils::GetGroundLayerMask();
}

void VaroMoveWalk::Setup() {
    // Overrides the values from the scene data, so each setup starts with the walker moving.
    m_moveActive = true;
    m_stop = false;
}

void VaroMoveWalk::Pause() {
    m_moveActive = false;
    if (Animator* anim = m_Anim.Get()) {
        // Animation and sound are settled here because OnFrame returns before reaching them while
        // movement is off.
        anim->SetBool("isAiring", !Touching());
        anim->SetBool("TypeA_walk", false);
    }
    PlayWalkLoop(false);
}

void VaroMoveWalk::UnPause() {
    m_moveActive = true;
}

bool VaroMoveWalk::Touching() const {
    const BoxCollider* collider = m_Collider.Get();
    return collider != nullptr && collider->IsTouchingLayers(VaroUtils::GetGroundLayerMask());
}

// Reuses the front wall probe with both ends mirrored, so no markers are needed at the back. With
// a marker unset the back counts as free and the walker may turn.
bool VaroMoveWalk::BlockedBehind() const {
    const SceneObject* start = m_wallCheckStart.Get();
    const SceneObject* end = m_wallCheckEnd.Get();
    if (start == nullptr || end == nullptr) {
        return false;
    }
    const Transform& t = GetTransform();
    const Vec2 from = EnemyParts::MirroredPoint(t, start->GetTransform().Position());
    const Vec2 to = EnemyParts::MirroredPoint(t, end->GetTransform().Position());
    return VaroUtils::DetectGround(from, to, m_wallDetectLayers);
}

void VaroMoveWalk::OnFrame() {
    const bool wall =
        VaroUtils::DetectGround(m_wallCheckStart.Get(), m_wallCheckEnd.Get(), m_wallDetectLayers, false);
    const bool groundAhead =
        VaroUtils::DetectGround(m_cliffCheckStart.Get(), m_cliffCheckEnd.Get(), m_cliffDetectLayers, true);
    bool touching = Touching();
    m_grounded = touching;
    if (!m_moveActive) {
        return;
    }
    Body* body = m_RigidBody.Get();
    // Removes only the sideways speed. On open ground the walking branch below sets it again in
    // the same frame, so the stop takes hold only where that branch does not run.
    if (m_stop && body != nullptr) {
        body->SetVelocity({0.0f, body->Velocity().y});
    }
    VaroEnemy* enemy = m_Enemy.Get();
    // A walker in the air never turns here: without ground contact, the missing floor ahead is no
    // cliff.
    if (touching && (wall || !groundAhead)) {
        // A speed of 0.01 or less also leads to standing, so a stationary enemy does not flip back
        // and forth at an edge.
        if (!BlockedBehind() && m_speed > 0.01f) {
            // Lifts the earlier stop, so the walker can leave the obstacle once it has turned.
            m_stop = false;
            if (enemy != nullptr) {
                enemy->Turn(true, false);
            }
            // Read again because turning may have changed what the box touches.
            touching = Touching();
        } else {
            m_stop = true;
            touching = true;
        }
    } else if (body != nullptr && (enemy == nullptr || !enemy->isInKnockBack())) {
        // A knock-back carries the enemy for as long as it blinks.
        const float direction = EnemyParts::FacingSign(GetTransform());
        body->SetVelocity({direction * m_speed, body->Velocity().y});
    }
    m_grounded = touching;
    if (Animator* anim = m_Anim.Get()) {
        anim->SetBool("isAiring", !touching);
        anim->SetBool("TypeA_walk", m_speed > 0.0f);
        PlayWalkLoop(touching && m_speed > 0.0f);
    }
}

// Called every frame, so it starts the loop only on an idle source and does not restart it. The
// source may be playing another clip: that one is neither replaced nor stopped.
void VaroMoveWalk::PlayWalkLoop(bool walking) {
    AudioSource* source = audioSource.Get();
    if (source == nullptr) {
        return;
    }
    if (walking) {
        if (!source->IsPlaying() && audioWalk) {
            source->clip = audioWalk;
            source->loop = true;
            source->Play();
        }
    } else if (source->IsPlaying() && source->clip == audioWalk) {
        source->Stop();
    }
}

} // namespace varo
