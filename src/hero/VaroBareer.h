#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/audio/AudioClip.h"

#include <vector>

namespace varo {

class AudioSource;
class Body;
class SpriteRenderer;

// The wall the barrier power raises: solid, with life points that hits wear down. One state
// picture per point of damage is shown; at zero life it breaks, its breaking sound playing on
// after it is gone.
class VaroBareer : public Component {
public:
    float LifePoints = 5.0f;
    std::vector<Ref<SpriteRenderer>> StateSprites;
    float Length = 10.0f;
    Ref<SceneObject> destroyedParticle;
    float timeParticle = 1.0f;
    ClipHandle audioHit;

    float m_CurLifePoints = 0.0f;
    Ref<Body> m_RigidBody;

    static const std::vector<Ref<VaroBareer>>& All() { return _all; }
    static void KillThemAll();

    void Damage(float a_damage);
    void Kill();
    // The index of the state picture shown, or -1 for none.
    int ShownSprite() const;

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;

private:
    void UpdateSprite();
    void Unregister();

    Ref<AudioSource> m_Audio;
    static std::vector<Ref<VaroBareer>> _all;
    static const bool s_resetHook;
};

} // namespace varo
