/*
 * Drives the charger by switching its walk and its charge on and off through their m_moveActive
 * flags. While it walks, OnFrame looks for the hero and starts DelayRush, which stops the walk,
 * waits and starts the charge; callbacks hooked up in Setup then hand control back to the walk.
 * During the wind-up both flags are off, and m_windingUp marks that gap. The spikes component
 * stands outside this cycle and passes the barriers it touches to OnHitBarrier.
 */
#include "enemies/VaroEnemyB.h"

#include "enemies/VaroMoveRush.h"
#include "enemies/VaroMoveWalk.h"
#include "framework/VaroUtils.h"
#include "hero/VaroBareer.h"
#include "hero/VaroHero.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/physics/Body.h"
#include "platform/physics/Collider.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroEnemyB) {
    type.Base<VaroEnemy>()
        .Field("m_rushDetectRadius", &VaroEnemyB::m_rushDetectRadius)
        .Field("m_rushDetectHeightMin", &VaroEnemyB::m_rushDetectHeightMin)
        .Field("m_rushDetectHeightMax", &VaroEnemyB::m_rushDetectHeightMax)
        .Field("m_rushDamage", &VaroEnemyB::m_rushDamage)
        .Field("m_rushDelay", &VaroEnemyB::m_rushDelay)
        .Field("m_rushAnimationName", &VaroEnemyB::m_rushAnimationName)
        .Field("m_walk", &VaroEnemyB::m_walk)
        .Field("m_rush", &VaroEnemyB::m_rush);
}

VARO_REGISTER_COMPONENT(VaroEnemyBSpikesFront) {
    type.Field("m_enemy", &VaroEnemyBSpikesFront::m_enemy);
}

// Fills only references that are null, so behaviours assigned in scene data win over those found
// on the object.
void VaroEnemyB::FindBehaviours() {
    if (m_walk.Get() == nullptr) {
        m_walk.Reset(Object().GetComponent<VaroMoveWalk>());
    }
    if (m_rush.Get() == nullptr) {
        m_rush.Reset(Object().GetComponent<VaroMoveRush>());
    }
}

void VaroEnemyB::Init() {
    FindBehaviours();
    if (VaroMoveWalk* walk = m_walk.Get()) {
        walk->m_moveActive = true;
    }
    if (VaroMoveRush* rush = m_rush.Get()) {
        rush->m_moveActive = false;
    }
    VaroEnemy::Init();
}

void VaroEnemyB::Setup() {
    VaroEnemy::Setup();
    FindBehaviours();
    // A reset stops DelayRush before it can clear this flag; left true, it would keep OnFrame from
    // ever looking for the hero again.
    m_windingUp = false;
    // A reset in the middle of a wind-up or a charge walks again: the charge is not a level
    // component, so nothing else would switch it off.
    if (VaroMoveRush* rush = m_rush.Get()) {
        rush->MoveStop();
        rush->m_moveActive = false;
        // Setup runs again on each reset, and subscribing each time would pile up callbacks on the
        // same charge.
        if (!m_subscribed) {
            m_subscribed = true;
            // The callbacks hold a Ref instead of a bare this, and do nothing once it yields null.
            Ref<VaroEnemyB> self(this);
            auto finished = [self](VaroMoveRush& from) {
                if (VaroEnemyB* enemy = self.Get()) {
                    enemy->RushOrStunFinished(from);
                }
            };
            rush->m_stunFinished.emplace_back(finished);
            rush->m_rushFinished.emplace_back(finished);
        }
    }
    if (VaroMoveWalk* walk = m_walk.Get()) {
        walk->m_moveActive = true;
    }
}

bool VaroEnemyB::DetectForRush(Vec3 a_worldPos) const {
    const Vec3 local = GetTransform().InverseTransformPoint(a_worldPos);
    // All limits are exclusive. With the defaults, a point 3 ahead and 1 up is inside, while one
    // exactly 5 ahead or 1 behind is not.
    return local.x > 0.0f && local.x < m_rushDetectRadius && local.y > m_rushDetectHeightMin &&
           local.y < m_rushDetectHeightMax;
}

void VaroEnemyB::OnFrame() {
    VaroMoveWalk* walk = m_walk.Get();
    if (walk == nullptr || !walk->m_moveActive || m_windingUp) {
        return;
    }
    const VaroHero* hero = VaroHero::Single();
    if (hero != nullptr && !hero->CurrentDemat() && DetectForRush(hero->GetTransform().Position())) {
        StartRoutine(DelayRush());
    }
}

Routine VaroEnemyB::DelayRush() {
    // Set before the wait, so that OnFrame cannot start a second wind-up meanwhile.
    m_windingUp = true;
    if (VaroMoveWalk* walk = m_walk.Get()) {
        walk->m_moveActive = false;
    }
    if (Body* body = RigidBody()) {
        // Only the horizontal speed is cut; an enemy in the air goes on falling.
        body->SetVelocity({0.0f, body->Velocity().y});
    }
    if (Animator* anim = GetAnimator()) {
        anim->Play(m_rushAnimationName);
    }
    co_await WaitSeconds{m_rushDelay};
    m_windingUp = false;
    if (VaroMoveRush* rush = m_rush.Get()) {
        rush->m_moveActive = true;
        rush->MoveInit();
    } else if (VaroMoveWalk* walk = m_walk.Get()) {
        walk->m_moveActive = true; // nothing to charge with: back to walking
    }
}

void VaroEnemyB::RushOrStunFinished(VaroMoveRush& rush) {
    // Both events end here, and only a charge that ended in a stun has one to finish.
    if (rush.IsStunned()) {
        rush.StunFinish();
    }
    rush.m_moveActive = false;
    if (VaroMoveWalk* walk = m_walk.Get()) {
        walk->m_moveActive = true;
    }
}

void VaroEnemyB::OnHitBarrier(VaroBareer* a_barrier) {
    if (a_barrier != nullptr) {
        a_barrier->Damage(m_rushDamage);
    }
}

void VaroEnemyBSpikesFront::OnFirstFrame() {
    if (m_enemy.Get() == nullptr) {
        // The search starts at the parent. With no parent m_enemy stays null, and the trigger
        // ignores what it touches.
        if (const SceneObject* parent = Object().Parent()) {
            m_enemy.Reset(parent->GetComponentInParent<VaroEnemyB>());
        }
    }
}

void VaroEnemyBSpikesFront::OnTriggerEnter(Collider& other) {
    VaroEnemyB* enemy = m_enemy.Get();
    SceneObject& object = other.Object();
    if (enemy == nullptr || !object.CompareTag(VaroUtils::TagBarrier)) {
        return;
    }
    // The tag is tested on the touched object, but the barrier component may sit higher up;
    // OnHitBarrier accepts null when none is found.
    enemy->OnHitBarrier(object.GetComponentInParent<VaroBareer>());
}

} // namespace varo
