/*
 * Tracks playback by clock time alone, without asking the audio device. Advance moves the
 * positions by the unscaled time since the last update, and the playback calls and queries run it
 * before using them; Stop just resets the clock. The main clip and the one-shots share pitch and
 * the pause flag, and CollectVoices turns them into snapshots.
 */
#include "platform/audio/AudioSource.h"

#include "platform/Time.h"
#include "platform/TypeRegistry.h"

#include <algorithm>
#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(AudioSource) {
    type.Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("loop", &AudioSource::loop)
        .Field("playOnCreation", &AudioSource::playOnCreation)
        .Field("output", &AudioSource::output)
        .Operation("Play", &AudioSource::Play)
        .Operation("Stop", &AudioSource::Stop)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("Resume", &AudioSource::Resume);
}

namespace {
double Now() {
    return Time::Get().unscaledTime;
}
} // namespace

AudioSource::AudioSource() : m_lastUpdate(Now()) {
    Mixer::Register(*this);
}

AudioSource::~AudioSource() {
    Mixer::Unregister(*this);
}

void AudioSource::Advance() const {
    const double now = Now();
    const double elapsed = now - m_lastUpdate;
    // Moved on even while paused, so paused time is not caught up after Resume.
    m_lastUpdate = now;
    if (m_playing && m_main.clip != clip.Get()) {
        // The clip field changed under a playing source: the old clip is no longer heard.
        m_playing = false;
        // The pause outlives the dropped clip only if one-shots are still being held by it.
        m_paused = m_paused && !m_oneShots.empty();
        m_main = {};
    }
    if (m_paused || elapsed <= 0.0) {
        return;
    }
    // A negative pitch counts as 0 and holds the position; at pitch 2, half a second moves it by
    // one second.
    const double step = elapsed * static_cast<double>(std::max(0.0f, pitch));
    if (m_playing) {
        const double length = m_main.clip->Length();
        m_main.position += step;
        // Ends an empty clip before fmod could be given a zero length.
        if (length <= 0.0) {
            m_playing = false;
        } else if (m_main.position >= length) {
            if (loop) {
                // Keeps the overshoot: position 4.5 in a 2 second clip wraps to 0.5.
                m_main.position = std::fmod(m_main.position, length);
            } else {
                m_playing = false;
                m_main = {};
            }
        }
    }
    for (Voice& v : m_oneShots) {
        v.position += step;
    }
    std::erase_if(m_oneShots, [](const Voice& v) { return v.position >= v.clip->Length(); });
}

void AudioSource::Play() {
    Advance();
    const auto& c = clip.Get();
    if (!c) {
        // Playing with no clip also ends the one-shots and clears the pause.
        Stop();
        return;
    }
    m_main = {c, 0.0, 1.0f, Mixer::NextVoiceId()};
    m_playing = true;
    m_paused = false;
}

void AudioSource::Stop() {
    m_lastUpdate = Now();
    m_playing = false;
    m_paused = false;
    m_main = {};
    m_oneShots.clear();
}

void AudioSource::Pause() {
    Advance();
    // With nothing to hold the flag stays off, so a later one-shot does not start paused.
    if (m_playing || !m_oneShots.empty()) {
        m_paused = true;
    }
}

void AudioSource::Resume() {
    Advance();
    m_paused = false;
}

bool AudioSource::IsPlaying() const {
    Advance();
    return m_playing && !m_paused;
}

bool AudioSource::IsPaused() const {
    Advance();
    // False when only one-shots are paused.
    return m_playing && m_paused;
}

float AudioSource::GetTime() const {
    Advance();
    return m_playing ? static_cast<float>(m_main.position) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    Advance();
    if (!m_playing) {
        return;
    }
    m_main.position =
        std::clamp(static_cast<double>(seconds), 0.0, static_cast<double>(m_main.clip->Length()));
    m_main.id = Mixer::NextVoiceId(); // the device starts over from the new place
}

void AudioSource::PlayOneShot(const ClipHandle& oneShot, float volumeScale) {
    Advance();
    const auto& c = oneShot.Get();
    if (!c || c->Frames() == 0) {
        return;
    }
    m_oneShots.push_back({c, 0.0, std::max(0.0f, volumeScale), Mixer::NextVoiceId()});
}

int AudioSource::OneShotCount() const {
    Advance();
    return static_cast<int>(m_oneShots.size());
}

void AudioSource::CollectVoices(std::vector<VoiceSnapshot>& out) const {
    if (!IsActiveAndEnabled()) {
        return;
    }
    Advance();
    const MixerGroup* group = output.Get();
    const float gain = std::clamp(volume, 0.0f, 1.0f) * (group != nullptr ? group->Gain() : 1.0f);
    if (m_playing) {
        out.push_back({m_main.id, m_main.clip, m_main.position, gain, pitch, loop, m_paused});
    }
    for (const Voice& v : m_oneShots) {
        // With volume 0.5, group gain 0.8 and scale 1.5, a one-shot's gain is 0.6. Paused voices
        // are still listed, with their flag set.
        out.push_back({v.id, v.clip, v.position, gain * v.scale, pitch, false, m_paused});
    }
}

void AudioSource::OnEnable() {
    // Before the first frame OnFirstFrame does the starting; from then on each enabling restarts
    // the clip.
    if (m_firstFrameSeen && playOnCreation) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnFirstFrame() {
    m_firstFrameSeen = true;
    if (playOnCreation) {
        Play();
    }
}

} // namespace varo
