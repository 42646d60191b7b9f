#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <string>

namespace varo {

class Animator;
class AudioSource;

// A minimal rocket launcher: every press of "Fire1" sets "Shoot" on the animator of its root
// object, plays its own sound and sends a rocket (a template with a body) along the way its root
// faces. The root's facing is read from its transform (a mirrored or turned root faces left).
class Gun : public Component {
public:
    std::string rocket; // template with a Body
    float speed = 20.0f;

    // The rocket fired, or null (no template, or one without a body).
    SceneObject* Shoot();

    void OnCreate() override;
    void OnFrame() override;

private:
    Ref<Animator> m_anim;
    Ref<AudioSource> m_audio;
};

} // namespace varo
