/*
 * Plays short clips on reusable audio sources held by one scene object. PlaySound moves a source
 * from the idle queue _used to the lent list _current with the clip's length as a countdown, and
 * Loop runs that down each frame and hands finished sources back. KillThemAll does the same at
 * once for the lent sources.
 */
#include "audio/SFXSoundPool.h"

#include "audio/SFXSound.h"
#include "platform/SceneObject.h"
#include "platform/SceneSingleton.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"

namespace varo {

namespace {

SceneSingleton<SFXSoundPool>& Slot() {
    static SceneSingleton<SFXSoundPool> slot;
    return slot;
}

} // namespace

VARO_REGISTER_COMPONENT(SFXSoundPool) {}

SFXSoundPool* SFXSoundPool::Existing() {
    return Slot().Get();
}

SFXSoundPool& SFXSoundPool::single() {
    if (SFXSoundPool* pool = Existing()) {
        return *pool;
    }
    // The pool component is added last, because its OnCreate looks for the SFXSound on the same
    // object and takes its first idle sources from there.
    SceneObject& object = SceneObject::Create(kObjectName);
    AudioSource& source = object.AddComponent<AudioSource>();
    source.output = "SFX";
    object.AddComponent<SFXSound>();
    return object.AddComponent<SFXSoundPool>();
}

void SFXSoundPool::OnCreate() {
    Slot().Claim(*this);
    sfxsound.Reset(Object().GetComponent<SFXSound>());
    if (SFXSound* group = sfxsound.Get()) {
        for (AudioSource* source : group->Sources()) {
            if (source != nullptr) {
                _used.emplace_back(source);
            }
        }
    }
    StartRoutine(Loop());
}

void SFXSoundPool::OnDestroy() {
    Slot().Release(*this);
}

std::size_t SFXSoundPool::SourceCount() const {
    return _current.size() + _used.size();
}

void SFXSoundPool::PlaySound(const ClipHandle& clip) {
    const std::shared_ptr<const AudioClip>& samples = clip.Get();
    if (!samples) {
        return;
    }
    AudioSource* source = nullptr;
    // A popped reference whose source has died gives null and is dropped, so the search goes on
    // until a live source turns up or the queue is empty.
    while (source == nullptr && !_used.empty()) {
        source = _used.front().Get();
        _used.pop_front();
    }
    if (source == nullptr) {
        AudioSource& added = Object().AddComponent<AudioSource>();
        added.playOnCreation = false;
        added.output = "SFX";
        // Joining the group scales the new source to the effects volume before its first Play.
        if (SFXSound* group = sfxsound.Get()) {
            group->AddSource(&added);
        }
        source = &added;
    }
    source->clip = clip;
    source->loop = false;
    source->Play();
    _current.push_back({Ref<AudioSource>(source), samples->Length()});
}

Routine SFXSoundPool::Loop() {
    while (true) {
        const float delta = Time::Delta();
        for (auto it = _current.begin(); it != _current.end();) {
            // With a frame time of 0.25, a clip of 1 second is handed back on the fourth pass.
            // Time is counted here, and the source is not asked whether it still plays.
            it->Value -= delta;
            if (it->Value <= 0.0f) {
                if (it->Key) {
                    _used.push_back(it->Key);
                }
                it = _current.erase(it);
            } else {
                ++it;
            }
        }
        co_await NextFrame{};
    }
}

void SFXSoundPool::KillThemAll() {
    SFXSoundPool* pool = Existing();
    if (pool == nullptr) {
        return;
    }
    for (KVP& lent : pool->_current) {
        if (AudioSource* source = lent.Key.Get()) {
            source->Stop();
            pool->_used.push_back(lent.Key);
        }
    }
    // Clearing the list keeps Loop from returning the same sources a second time. Entries whose
    // source died are simply forgotten.
    pool->_current.clear();
}

} // namespace varo
