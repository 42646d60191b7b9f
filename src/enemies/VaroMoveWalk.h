#pragma once

#include "framework/VaroMono.h"
#include "platform/audio/AudioClip.h"

namespace varo {

class Animator;
class AudioSource;
class Body;
class BoxCollider;
class VaroEnemy;

// Patrols along the ground: walks the way the enemy faces (the sign of its local x scale) and
// turns at a wall or a cliff when there is room behind; boxed in on both sides it stands still
// until one side opens.
class VaroMoveWalk : public VaroMono {
public:
    // Settings (scene data).
    Ref<SceneObject> m_wallCheckStart;
    Ref<SceneObject> m_wallCheckEnd;
    Ref<SceneObject> m_cliffCheckStart;
    Ref<SceneObject> m_cliffCheckEnd;
    Ref<AudioSource> audioSource;
    ClipHandle audioWalk;
    ClipHandle audioLand; // kept in the data; walking does not play it
    float m_speed = 1.0f;
    bool m_moveActive = true;
    bool m_stop = false; // stop request (the shooter sets it; boxed in, the walker sets it)

    void stop(bool value) { m_stop = value; }

    // What the last frame saw.
    bool Grounded() const { return m_grounded; }

    void OnFrame() override;

protected:
    void Init() override;
    void Setup() override;
    void Pause() override;
    void UnPause() override;

private:
    bool Touching() const;
    bool BlockedBehind() const;
    void PlayWalkLoop(bool walking);

    int m_wallDetectLayers = 0;
    int m_cliffDetectLayers = 0;
    Ref<Body> m_RigidBody;
    Ref<VaroEnemy> m_Enemy;
    Ref<Animator> m_Anim;
    Ref<BoxCollider> m_Collider;
    bool m_grounded = false;
};

} // namespace varo
