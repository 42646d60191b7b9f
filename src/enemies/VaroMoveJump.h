#pragma once

#include "framework/VaroMono.h"
#include "platform/Math.h"
#include "platform/audio/AudioClip.h"

namespace varo {

class Animator;
class AudioSource;
class Body;
class VaroEnemy;

// Hops forward at intervals: waits on the ground, then jumps the way the enemy faces; lands by
// contact with the ground (or, after a while in the air, by a short ray down) and turns when it
// runs into a wall.
class VaroMoveJump : public VaroMono {
public:
    // Settings (scene data).
    float m_jumpDelay = 4.0f;
    Vec2 m_jumpImpulse{10.0f, 20.0f};
    // Randomises the wait (0..m_jumpDelay) and the vertical speed (between the impulse's x and y).
    bool RandomImpulseAndDelay = false;
    Ref<AudioSource> audioSource;
    ClipHandle audioJump;
    Ref<SceneObject> m_wallCheckStart; // kept in the data; jumping does not use them
    Ref<SceneObject> m_wallCheckEnd;
    float m_forceAiringDelay = 3.0f;

    static constexpr float c_GroundedRadius = 2.2f;
    static constexpr float k_LandingRayLength = 1.5f;
    static constexpr float k_FallingSpeed = -5.0f;
    static constexpr float k_RisingSpeed = 0.5f;

    void stop(bool value) { m_Stop = value; }
    bool Airing() const { return m_Airing; }
    float JumpDelayLeft() const { return m_JumpDelayLeft; }

    void TouchGround();

    void OnFrame() override;
    void OnAfterFrame() override;
    void OnContactEnter(const Contact& contact) override { OnContactStay(contact); }
    void OnContactStay(const Contact& contact) override;
    void OnContactExit(const Contact& contact) override;

protected:
    void Setup() override;
    void Pause() override { m_Stop = true; }
    void UnPause() override { m_Stop = false; }

private:
    void Jump();
    void SetAiring(bool value);

    Ref<SceneObject> m_GroundCheck;
    float m_airingTimeStart = 0.0f;
    float m_JumpDelayLeft = 0.0f;
    bool m_Airing = false;
    bool m_Stop = false;
    Ref<VaroEnemy> m_Enemy;
    Ref<Body> m_RigidBody;
    Ref<Animator> m_Anim;
};

} // namespace varo
