#pragma once

#include "framework/VaroMono.h"
#include "platform/Math.h"
#include "platform/audio/AudioClip.h"

#include <vector>

namespace varo {

class AudioSource;
class ParticleSystem;

// A hazard that moves steadily towards an end point (a wall of rock, a flood), shaking the
// camera every two seconds and keeping a random rumble playing. A level reset puts it back.
class VaroScrollEnemy : public VaroMono {
public:
    // Settings (scene data).
    Ref<SceneObject> moveObject;
    float moveSpeed = 1.0f; // units per second
    Ref<SceneObject> EndPoint;
    int shakeCameraParam = 0;
    Ref<ParticleSystem> m_Particle; // where the shakes come from
    Ref<AudioSource> randomSound;
    std::vector<ClipHandle> audioClips;

    static constexpr float k_ShakeInterval = 2.0f;

    bool Paused() const { return pause; }
    Vec3 InitPosition() const { return _initPosition; }

    void OnFrame() override;

protected:
    void Init() override;
    void Setup() override;
    void Link() override;
    void Pause() override { pause = true; }
    void UnPause() override { pause = false; }

private:
    void Shake();
    void PlayRandomClip();

    Vec3 _initPosition{};
    bool pause = false;
};

} // namespace varo
