#include "audio/FadeSound.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "scripted/GameActions.h"

#include <algorithm>

namespace varo {

std::span<const EnumEntry> DescribeEnum(FadeSound::State) {
    static const EnumEntry entries[] = {{"Wait", 0}, {"FadeIn", 1}, {"Playing", 2}, {"FadeOut", 3}};
    return entries;
}

VARO_REGISTER_COMPONENT(FadeSound) {
    type.Field("volumeMax", &FadeSound::volumeMax)
        .Field("fadeIn", &FadeSound::fadeIn)
        .Field("fadeOut", &FadeSound::fadeOut)
        .Field("sourcesHierarchy", &FadeSound::sourcesHierarchy)
        .Field("audios", &FadeSound::audios)
        .Operation("FadeIn", &FadeSound::FadeIn)
        .Operation("FadeOut", &FadeSound::FadeOut);
}

void FadeSound::OnFirstFrame() {
    // A request that came before this first frame (the music manager's own first frame) stands.
    if (lastUpdate == State::Wait && !started) {
        updated = false;
        currentState = State::Wait;
    }
    GatherSources();
}

void FadeSound::GatherSources() {
    if (m_gathered || !sourcesHierarchy) {
        return;
    }
    m_gathered = true;
    audios.clear();
    for (AudioSource* source : GameActions::GetComponentsHierarchy<AudioSource>(Object())) {
        DataEnum_Source_Volume entry;
        entry.item.Reset(source);
        entry.delay = source->volume;
        audios.push_back(std::move(entry));
    }
}

void FadeSound::FadeIn() {
    if (lastUpdate == State::FadeIn || lastUpdate == State::Playing) {
        return;
    }
    GatherSources();
    lastUpdate = State::FadeIn;
    for (const DataEnum_Source_Volume& entry : audios) {
        if (AudioSource* source = entry.item.Get()) {
            source->Play();
        }
    }
    currentState = State::FadeIn;
    volumeDest = volumeMax;
    updated = true;
    StartFade();
}

void FadeSound::FadeOut() {
    if (lastUpdate == State::Wait || lastUpdate == State::FadeOut) {
        return;
    }
    currentState = State::FadeOut;
    lastUpdate = State::FadeOut;
    volumeDest = 0.0f;
    updated = true;
    StartFade();
}

void FadeSound::ChangeMaxVolume(float newVolume) {
    volumeMax = std::clamp(newVolume, 0.0f, 1.0f);
    if (currentState == State::FadeIn) {
        volumeDest = volumeMax;
    } else if (currentState == State::Playing) {
        SetSourcesVolume(volumeMax);
    }
}

void FadeSound::StartFade() {
    if (!started) {
        StartRoutine(Fade());
    }
}

void FadeSound::SetSourcesVolume(float volume) {
    for (const DataEnum_Source_Volume& entry : audios) {
        if (AudioSource* source = entry.item.Get()) {
            source->volume = std::clamp(volume * entry.delay, 0.0f, 1.0f);
        }
    }
}

Routine FadeSound::Fade() {
    if (audios.empty() || started) {
        co_return;
    }
    started = true;
    // The fade volume the first source stands at now (its volume without its relative factor),
    // so a fade from a playing group starts where the sound is.
    const AudioSource* first = audios.front().item.Get();
    const float factor = audios.front().delay;
    fromVolume = actualVolume = first == nullptr ? 0.0f
                                : factor > 0.0f  ? first->volume / factor
                                                 : first->volume;
    effectiveFade = currentState == State::FadeIn ? fadeIn : fadeOut;
    float t = 1.0f;
    startTime = Time::Now();
    while (true) {
        if (updated) {
            updated = false;
            effectiveFade = currentState == State::FadeIn ? fadeIn : fadeOut;
            fromVolume = actualVolume;
            // A fade that interrupts another begins at progress 1 - t, so it lasts as long as the
            // interrupted one had run. Its volume starts from where the sound is now and reaches
            // the target at the end: no jump when the direction changes.
            m_curveStart = std::clamp(1.0f - t, 0.0f, 1.0f);
            startTime = Time::Now() - effectiveFade * m_curveStart;
        }
        t = effectiveFade > 0.0f ? (Time::Now() - startTime) / effectiveFade : 1.0f;
        percent = t;
        const float span = 1.0f - m_curveStart;
        const float curve = span > 0.0f ? std::clamp((t - m_curveStart) / span, 0.0f, 1.0f) : 1.0f;
        actualVolume = fromVolume + (volumeDest - fromVolume) * curve;
        SetSourcesVolume(actualVolume);
        co_await NextFrame{};
        if (updated) {
            continue; // redirected during the wait: the new fade takes over from here
        }
        if (t >= 1.0f) {
            if (currentState == State::FadeOut) {
                currentState = State::Wait;
                for (const DataEnum_Source_Volume& entry : audios) {
                    if (AudioSource* source = entry.item.Get()) {
                        source->Stop();
                    }
                }
            } else if (currentState == State::FadeIn) {
                currentState = State::Playing;
            }
            started = false;
            co_return;
        }
    }
}

} // namespace varo
