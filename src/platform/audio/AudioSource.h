#pragma once

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace varo {

// Plays a clip on its scene object: volume, pitch, loop, play, stop, pause and resume, the time
// in the clip, one-shots layered over the clip, and the mixer group it is heard through.
// Its time advances by the unscaled frame time, whichever audio device runs (or none).
class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    // Scene data. The fields may be written at any time; the next frame plays them.
    ClipHandle clip;
    float volume = 1.0f; // 0..1
    float pitch = 1.0f;  // playback speed; 0 holds the sound
    bool loop = false;
    // Plays on the first frame after creation (and whenever re-enabled), so components created
    // with it may still switch it off.
    bool playOnCreation = false;
    MixerGroupHandle output; // none: straight to the output

    // Plays `clip` from its start (again, if it was playing).
    void Play();
    // Stops the clip and the one-shots; the time returns to 0.
    void Stop();
    // Holds the clip and the one-shots where they are; Resume goes on from there.
    void Pause();
    void Resume();
    // Playing and not paused.
    bool IsPlaying() const;
    bool IsPaused() const;
    // Seconds into the clip.
    float GetTime() const;
    void SetTime(float seconds);
    // Plays `oneShot` once over whatever plays, at volume x `volumeScale`; Stop ends it too.
    void PlayOneShot(const ClipHandle& oneShot, float volumeScale = 1.0f);
    int OneShotCount() const;

    // For the mixer.
    void CollectVoices(std::vector<VoiceSnapshot>& out) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnFirstFrame() override;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0.0;
        float scale = 1.0f;
        std::uint64_t id = 0;
    };
    // Brings the playback state up to the current frame's time.
    void Advance() const;

    mutable bool m_playing = false;
    mutable bool m_paused = false;
    mutable Voice m_main;
    mutable std::vector<Voice> m_oneShots;
    mutable double m_lastUpdate = 0.0;
    bool m_firstFrameSeen = false;
};

} // namespace varo
