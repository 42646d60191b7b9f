#pragma once

#include "platform/audio/Mixer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace varo {

// The device side of the mixer: keeps its own play positions so the sound runs smoothly
// between frames, takes the game's voices once per frame, and mixes them into stereo floats.
// Not thread-safe by itself; the SDL device calls it under the audio lock.
class VoiceRenderer {
public:
    // Voices missing from `voices` stop; new ids start at the given position; known ids keep
    // their own position and take the new gain, pitch, loop and pause.
    void Sync(std::span<const VoiceSnapshot> voices);
    // Mixes `frames` stereo frames (interleaved left, right) at kMixRate into `out`.
    void Render(float* out, std::size_t frames);
    std::size_t VoiceCount() const { return m_voices.size(); }

private:
    struct Voice {
        std::uint64_t id = 0;
        std::shared_ptr<const AudioClip> clip;
        double frame = 0.0; // read position, in clip frames
        float gain = 1.0f;
        float lastGain = 1.0f; // gain at the end of the last buffer: changes ramp, they do not click
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        bool done = false;
    };
    std::vector<Voice> m_voices;
};

} // namespace varo
