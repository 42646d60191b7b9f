/*
 * Mixes the playing clips into one stereo buffer, resampling each by its pitch. Sync rebuilds the
 * voice list from the game's snapshots; Render then reads each clip from its stored position,
 * moves that position on and adds the result to the buffer. Both work on m_voices, so position,
 * last gain and the finished flag carry over from one buffer to the next.
 */
#include "platform/audio/VoiceRenderer.h"

#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace varo {

void VoiceRenderer::Sync(std::span<const VoiceSnapshot> voices) {
    std::vector<Voice> next;
    next.reserve(voices.size());
    for (const VoiceSnapshot& s : voices) {
        // Render dereferences the clip and wraps by its length, so a voice without frames must not
        // enter the list.
        if (!s.clip || s.clip->Frames() == 0) {
            continue;
        }
        auto it =
            std::find_if(m_voices.begin(), m_voices.end(), [&](const Voice& v) { return v.id == s.id; });
        Voice v;
        if (it != m_voices.end()) {
            v = std::move(*it);
        } else {
            v.id = s.id;
            v.clip = s.clip;
            v.frame = s.position * kMixRate;
            v.lastGain = s.gain;
        }
        v.gain = s.gain;
        v.pitch = std::max(0.0f, s.pitch);
        v.loop = s.loop;
        v.paused = s.paused;
        next.push_back(std::move(v));
    }
    m_voices = std::move(next);
}

void VoiceRenderer::Render(float* out, std::size_t frames) {
    std::fill(out, out + frames * 2, 0.0f);
    for (Voice& v : m_voices) {
        // A finished voice stays in the list until Sync drops its id, so it does not start again.
        if (v.paused || v.done) {
            continue;
        }
        const AudioClip& clip = *v.clip;
        const std::size_t length = clip.Frames();
        const bool stereo = clip.Channels() == 2;
        // A change from 0 to 1 over 4 frames plays at 0.25, 0.5, 0.75 and 1.
        const float gainStep = frames > 0 ? (v.gain - v.lastGain) / static_cast<float>(frames) : 0.0f;
        float gain = v.lastGain;
        for (std::size_t i = 0; i < frames; ++i) {
            gain += gainStep;
            if (v.frame >= static_cast<double>(length)) {
                if (!v.loop) {
                    v.done = true;
                    break;
                }
                // Keeps the fraction and copes with steps longer than the clip: 250.5 in a
                // 100-frame clip becomes 50.5.
                v.frame = std::fmod(v.frame, static_cast<double>(length));
            }
            const auto index = static_cast<std::size_t>(v.frame);
            const auto t = static_cast<float>(v.frame - static_cast<double>(index));
            // The last frame blends into the first when looping, otherwise into itself, which
            // keeps the read inside the clip.
            const std::size_t nextIndex = index + 1 < length ? index + 1 : (v.loop ? 0 : index);
            const float left =
                clip.Sample(index, 0) + (clip.Sample(nextIndex, 0) - clip.Sample(index, 0)) * t;
            const float right =
                stereo ? clip.Sample(index, 1) + (clip.Sample(nextIndex, 1) - clip.Sample(index, 1)) * t
                       : left;
            out[2 * i] += left * gain;
            out[2 * i + 1] += right * gain;
            v.frame += static_cast<double>(v.pitch);
        }
        v.lastGain = v.gain;
    }
    for (std::size_t i = 0; i < frames * 2; ++i) {
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
    }
}

} // namespace varo
