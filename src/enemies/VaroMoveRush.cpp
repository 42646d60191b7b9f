/*
 * Drives a charge by setting the body's velocity each frame, and interrupts it with a stun. The
 * stun timer doubles as the state: zero or more means stunned, negative means not. OnFrame tests
 * stun, wall and cliff in that order and moves only if none of them ended the frame. Stuns that
 * run out or are stopped, and cliffs, go through StunFinish, whose listeners may switch the charge
 * off during the call.
 */
#include "enemies/VaroMoveRush.h"

#include "enemies/EnemyParts.h"
#include "enemies/VaroEnemy.h"
#include "framework/VaroUtils.h"
#include "platform/Layers.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/physics/Body.h"
#include "platform/render/SpriteRenderer.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroMoveRush) {
    type.Field("m_wallCheckStart", &VaroMoveRush::m_wallCheckStart)
        .Field("m_wallCheckEnd", &VaroMoveRush::m_wallCheckEnd)
        .Field("m_cliffCheckStart", &VaroMoveRush::m_cliffCheckStart)
        .Field("m_cliffCheckEnd", &VaroMoveRush::m_cliffCheckEnd)
        .Field("m_speed", &VaroMoveRush::m_speed)
        .Field("m_stunDuration", &VaroMoveRush::m_stunDuration)
        .Field("m_brakeDistance", &VaroMoveRush::m_brakeDistance)
        .Field("m_stunImpulse", &VaroMoveRush::m_stunImpulse)
        .Field("m_moveActive", &VaroMoveRush::m_moveActive)
        .Operation("MoveInit", &VaroMoveRush::MoveInit)
        .Operation("MoveStop", &VaroMoveRush::MoveStop);
}

namespace {

int MaskOf(std::string_view layer) {
    return static_cast<int>(LayerBit(Layers::NameToLayer(layer)));
}

} // namespace

// Must run only once, and before the sprite is tinted: a later run would record the charge or stun
// colour as m_startColor, and StunFinish would then restore the wrong one.
void VaroMoveRush::FindParts() {
    if (m_found) {
        return;
    }
    m_found = true;
    m_wallLayers = MaskOf(VaroUtils::LayerGround) | MaskOf(VaroUtils::LayerEnemies);
    m_cliffLayers = MaskOf(VaroUtils::LayerGround);
    SceneObject& self = Object();
    m_rigidBody.Reset(self.GetComponent<Body>());
    m_sprite.Reset(self.GetComponentInChildren<SpriteRenderer>());
    m_enemy.Reset(self.GetComponent<VaroEnemy>());
    if (const SpriteRenderer* sprite = m_sprite.Get()) {
        m_startColor = sprite->color;
    }
}

void VaroMoveRush::OnFirstFrame() {
    FindParts();
}

void VaroMoveRush::SetSpriteColor(Rgba color) {
    if (SpriteRenderer* sprite = m_sprite.Get()) {
        sprite->color = color;
    }
}

void VaroMoveRush::MoveInit() {
    // A charge may be started before this behaviour's first frame.
    FindParts();
    // Drops a running stun silently; unlike MoveStop, this tells no listener.
    m_stunDurationLeft = -1.0f;
    SetSpriteColor(k_ChargeColor);
}

// Acts only on a stun: a charge in motion goes on, and m_moveActive is left alone.
void VaroMoveRush::MoveStop() {
    if (IsStunned()) {
        StunFinish();
    }
}

void VaroMoveRush::OnFrame() {
    if (!m_moveActive) {
        return;
    }
    if (IsStunned()) {
        m_stunDurationLeft -= Time::Delta();
        // Exactly 0 still counts as stunned, in agreement with IsStunned. A stun of 2 with frames
        // of 0.5 reaches 0 on the fourth frame and finishes on the fifth.
        if (m_stunDurationLeft < 0.0f) {
            StunFinish();
        } else if (const VaroEnemy* enemy = m_enemy.Get(); enemy == nullptr || !enemy->isInKnockBack()) {
            // The hit's blinking ends on white: the stun shows grey for the rest of its time.
            SetSpriteColor(k_StunColor);
        }
        return;
    }
    // Tested before the cliff, so a wall standing at an edge stuns instead of turning the enemy.
    if (VaroUtils::DetectGround(m_wallCheckStart.Get(), m_wallCheckEnd.Get(), m_wallLayers, false)) {
        StunBegin();
        return;
    }
    if (!VaroUtils::DetectGround(m_cliffCheckStart.Get(), m_cliffCheckEnd.Get(), m_cliffLayers, true)) {
        VaroEnemy* enemy = m_enemy.Get();
        const bool turned = enemy != nullptr && enemy->Turn(true, false);
        if (!turned) {
            // A turn refused by the enemy's turn delay must not carry the charge over the edge.
            if (Body* body = m_rigidBody.Get()) {
                body->SetVelocity({0.0f, body->Velocity().y});
            }
            StunFinish();
            return;
        }
        // Listeners hear of a successful turn as well. If none of them ends the charge, it
        // continues in the new direction within this same frame.
        StunFinish();
    }
    // The finish above may have handed the enemy back to its walk.
    if (!m_moveActive || !Enabled()) {
        return;
    }
    if (Body* body = m_rigidBody.Get()) {
        // The vertical speed is kept, so gravity and falls still work.
        body->SetVelocity({EnemyParts::FacingSign(GetTransform()) * m_speed, body->Velocity().y});
    }
}

void VaroMoveRush::StunBegin() {
    // Read once before the knock-back, so that the knock-back and the damage get the same side.
    const bool facingRight = GetTransform().LocalScale().x > 0.0f;
    VaroEnemy* enemy = m_enemy.Get();
    if (enemy != nullptr) {
        enemy->KnockBack(facingRight);
    }
    SetSpriteColor(k_StunColor);
    // Set before the damage is dealt, so IsStunned is already true for whatever the damage sets
    // off.
    m_stunDurationLeft = m_stunDuration;
    if (enemy != nullptr) {
        enemy->Damage(1.0f, facingRight);
    }
}

void VaroMoveRush::StunFinish() {
    SetSpriteColor(m_startColor);
    // Cleared before the listeners run, so one that starts a new charge or stun does not have its
    // state overwritten afterwards.
    m_stunDurationLeft = -1.0f;
    // A copy: a listener may change the list.
    const std::vector<VaroMoveRushMsg> listeners = m_stunFinished;
    for (const VaroMoveRushMsg& listener : listeners) {
        if (listener) {
            listener(*this);
        }
    }
}

} // namespace varo
