#pragma once

#include "framework/VaroMono.h"
#include "platform/audio/AudioClip.h"

namespace varo {

class AudioSource;
class BoxCollider;

// A crusher: its head shakes as a warning, strikes down to an end point with its damage zone
// on, rests there with the hit sound, climbs back with the zone off and starts over. A level
// reset puts the head back at its start with a new warning.
class VaroSmasher : public VaroMono {
public:
    float m_shakingTime = 2.0f;
    float m_rangeShake = 2.0f;
    float m_moveSpeed = 40.0f;
    float m_PauseAfterHit = 2.0f;
    float m_BackToInitPos = 20.0f;
    Ref<SceneObject> m_smasher;
    Ref<SceneObject> m_EndPosition;
    Ref<SceneObject> m_Fx;
    Ref<AudioSource> audioSource;
    ClipHandle audioWarning;
    ClipHandle audioHit;

    Vec3 m_initialPos{};
    bool m_IsMovedDown = false;
    bool m_IsPaused = false;
    bool m_IsMovedUp = false;
    float m_shakingTimeInit = 0.0f;
    float m_PauseAfterHitInit = 0.0f;
    bool m_FxActive = false;
    Ref<SceneObject> m_killzone;
    Ref<BoxCollider> m_Collider;
    bool pause = false;

    void OnFrame() override;

protected:
    void Init() override;
    void Setup() override;
    void Pause() override { pause = true; }
    void UnPause() override { pause = false; }

private:
    void SetDamage(bool a_on);
    void PlayClip(const ClipHandle& a_clip);
    Vec3 HeadPosition() const;
    void MoveHeadTowards(Vec3 a_goal, float a_speed);
};

} // namespace varo
