#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/audio/AudioClip.h"

#include <string>
#include <vector>

namespace varo {

class AudioSource;

// Plays, loops or stops the source of its object on request (animation and interface events).
class PlayAudioSource : public Component {
public:
    void PlayAudio();
    // Not while the root scene is the active one (the game is still starting).
    void PlayOneAudio(const ClipHandle& clip);
    void PlayOneAudioLoop(const ClipHandle& clip);
    void StopAudio();
    // The same, for events that name the clip.
    void PlayOneAudioByName(std::string clip) { PlayOneAudio(ClipHandle(std::move(clip))); }
    void PlayOneAudioLoopByName(std::string clip) { PlayOneAudioLoop(ClipHandle(std::move(clip))); }

    void OnCreate() override;

private:
    Ref<AudioSource> _audioSource;
};

// A random clip of `clips` at a random pitch each time its object is shown (sparks, pops).
class OnEnableAudioEffects : public Component {
public:
    std::vector<ClipHandle> clips;
    float pitchMin = 1.0f;
    float pitchMax = 1.0f;

    void OnCreate() override;
    void OnEnable() override;

private:
    Ref<AudioSource> _audioSource;
};

} // namespace varo
