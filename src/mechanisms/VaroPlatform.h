#pragma once

#include "framework/VaroMono.h"
#include "platform/audio/AudioClip.h"

#include <vector>

namespace varo {

class AudioSource;
class VaroMagnet;

// A platform that travels along a route of points: it waits at each point, eases its speed near
// the two ends of the route, and either travels back from the last point or loops to the first.
// With m_waitForPlayer it stays on the first point until the hero rides its magnet, once per
// set-up. A level reset puts it back on the first point.
class VaroPlatform : public VaroMono {
public:
    float m_Speed = 1.0f;
    float m_SpeedEasingMinRatio = 0.2f;
    float m_SpeedEasingDistance = 1.0f;
    float m_StartWaitTime = 1.0f;
    float m_MidWaitTime = 0.25f;
    float m_EndWaitTime = 1.0f;
    bool m_Loop = false;
    bool m_waitForPlayer = false;
    Ref<SceneObject> m_Platform;
    std::vector<Ref<SceneObject>> m_Points;
    ClipHandle audioMoving;

    Ref<AudioSource> audioSource;
    float initVolume = 1.0f;
    bool m_Forward = true;
    int m_CurTargetPointIndex = 0;
    Ref<SceneObject> m_CurTargetPointPos;
    float m_WaitTimeLeft = 0.0f;
    bool m_wait = false;
    Ref<VaroMagnet> m_magnet;
    bool pause = false;

    // The travel speed at distance `a_distance` from the end point that governs easing.
    float EasedSpeed(float a_distance) const;

    void OnFrame() override;

protected:
    void Init() override;
    void Setup() override;
    void Pause() override { pause = true; }
    void UnPause() override { pause = false; }

private:
    // The end of the route the current leg starts from or arrives at, or -1 for none.
    int EasingPointIndex() const;
    bool HeroRides() const;
    void ChooseNextTarget();
    void SetTarget(int a_index);
    void PlaySound();
};

} // namespace varo
