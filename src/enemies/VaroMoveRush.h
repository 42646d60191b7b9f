#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

#include <functional>
#include <vector>

namespace varo {

class Body;
class SpriteRenderer;
class VaroEnemy;
class VaroMoveRush;

// Told when a charge's stun ends (or the charge turns at a cliff).
using VaroMoveRushMsg = std::function<void(VaroMoveRush&)>;

// Charges the way the enemy faces until it hits a wall or another enemy (and is knocked back,
// hurt by 1 and stunned) or reaches a cliff (and turns). Not a level component: a level reset
// leaves its state to whoever switches it on.
class VaroMoveRush : public Component {
public:
    // Settings (scene data).
    Ref<SceneObject> m_wallCheckStart;
    Ref<SceneObject> m_wallCheckEnd;
    Ref<SceneObject> m_cliffCheckStart;
    Ref<SceneObject> m_cliffCheckEnd;
    float m_speed = 6.0f;
    float m_stunDuration = 2.0f;
    float m_brakeDistance = 5.0f; // kept in the data; charging does not use them
    Vec2 m_stunImpulse{-5.0f, 10.0f};
    bool m_moveActive = true;

    static constexpr Rgba k_ChargeColor{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr Rgba k_StunColor{0.5f, 0.5f, 0.5f, 1.0f};

    // Raised when a stun ends; m_rushFinished is never raised by the charge itself.
    std::vector<VaroMoveRushMsg> m_stunFinished;
    std::vector<VaroMoveRushMsg> m_rushFinished;

    // Starts a charge: not stunned, sprite red.
    void MoveInit();
    // Ends a running stun now.
    void MoveStop();
    bool IsStunned() const { return m_stunDurationLeft >= 0.0f; }
    float StunDurationLeft() const { return m_stunDurationLeft; }

    void StunBegin();
    void StunFinish();

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    void FindParts();
    void SetSpriteColor(Rgba color);

    float m_stunDurationLeft = -1.0f;
    Rgba m_startColor = Rgba::White();
    int m_wallLayers = 0;
    int m_cliffLayers = 0;
    bool m_found = false;
    Ref<Body> m_rigidBody;
    Ref<SpriteRenderer> m_sprite;
    Ref<VaroEnemy> m_enemy;
};

} // namespace varo
