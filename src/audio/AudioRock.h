#pragma once

#include "platform/Component.h"
#include "platform/Curve.h"
#include "platform/Ref.h"
#include "platform/audio/AudioClip.h"

namespace varo {

class AudioSource;
class Body;

// The rolling loop and the impacts of a rolling rock: the loop runs while the rock moves faster
// than 1 unit/s sideways (paused, keeping its place, below that); an impact faster than
// `velocityTriggerFallAudio` sounds at the curve's volume for its speed.
class AudioRock : public Component {
public:
    ClipHandle audioLoop;
    ClipHandle audioHit;
    float velocityTriggerFallAudio = 10.0f;
    Curve hitVolumeScale;

    void OnCreate() override;
    void OnFrame() override;
    void OnContactEnter(const Contact& contact) override;

    // The rolling sound for a sideways speed `vx` (tests drive it without physics).
    void UpdateRolling(float vx);
    void Impact(float speed);

private:
    Ref<Body> _rigidbody;
    Ref<AudioSource> _audioSource;
    Ref<AudioSource> _audioSource_hit;
    float _previousVelocity = 0.0f;
};

} // namespace varo
