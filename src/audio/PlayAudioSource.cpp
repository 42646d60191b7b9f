/*
 * Two components that control the AudioSource of their own object. Both look it up once in
 * OnCreate and do nothing later if there was none. PlayAudioSource acts when one of its methods is
 * called, while OnEnableAudioEffects acts each time OnEnable runs.
 */
#include "audio/PlayAudioSource.h"

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"

namespace varo {

// The two operations that take a clip are bound to the ByName methods, which turn a string into a
// ClipHandle first.
VARO_REGISTER_COMPONENT(PlayAudioSource) {
    type.Operation("PlayAudio", &PlayAudioSource::PlayAudio)
        .Operation("PlayOneAudio", &PlayAudioSource::PlayOneAudioByName)
        .Operation("PlayOneAudioLoop", &PlayAudioSource::PlayOneAudioLoopByName)
        .Operation("StopAudio", &PlayAudioSource::StopAudio);
}

VARO_REGISTER_COMPONENT(OnEnableAudioEffects) {
    type.Field("clips", &OnEnableAudioEffects::clips)
        .Field("pitchMin", &OnEnableAudioEffects::pitchMin)
        .Field("pitchMax", &OnEnableAudioEffects::pitchMax);
}

void PlayAudioSource::OnCreate() {
    _audioSource.Reset(Object().GetComponent<AudioSource>());
}

void PlayAudioSource::PlayAudio() {
    if (AudioSource* source = _audioSource.Get()) {
        // Clears the loop setting that an earlier PlayOneAudioLoop may have left on the source.
        source->loop = false;
        source->Play();
    }
}

void PlayAudioSource::PlayOneAudio(const ClipHandle& clip) {
    AudioSource* source = _audioSource.Get();
    if (source == nullptr) {
        return;
    }
    source->clip = clip;
    source->loop = false;
    // The clip and loop setting are already changed here, so under "root" only the start is
    // skipped. Having no active scene does not block playing.
    const Scene* active = Engine::Current().Scenes().ActiveScene();
    if (active == nullptr || active->Name() != "root") {
        source->Play();
    }
}

void PlayAudioSource::PlayOneAudioLoop(const ClipHandle& clip) {
    if (AudioSource* source = _audioSource.Get()) {
        source->clip = clip;
        source->loop = true;
        source->Play();
    }
}

void PlayAudioSource::StopAudio() {
    if (AudioSource* source = _audioSource.Get()) {
        source->Stop();
    }
}

void OnEnableAudioEffects::OnCreate() {
    _audioSource.Reset(Object().GetComponent<AudioSource>());
}

void OnEnableAudioEffects::OnEnable() {
    AudioSource* source = _audioSource.Get();
    if (source == nullptr || clips.empty()) {
        return;
    }
    // Relies on the integer Random::Range leaving out its upper end: with three clips the index
    // must be 0, 1 or 2.
    source->clip = clips[static_cast<std::size_t>(Random::Range(0, static_cast<int>(clips.size())))];
    source->pitch = Random::Range(pitchMin, pitchMax);
    source->Play();
}

} // namespace varo
