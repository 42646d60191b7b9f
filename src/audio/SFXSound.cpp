/*
 * Scales a list of audio sources by one shared volume, volumeMax, keeping the unscaled volume of
 * each in its entry's delay. Init records the object's own source and then registers with the
 * music manager; with no manager yet, WaitForManager calls Init again once one appears. The
 * manager answers through ChangeVolume, and AddSource applies the same formula to later arrivals.
 */
#include "audio/SFXSound.h"

#include "audio/VaroManageMusic.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(SFXSound) {
    type.Field("sfxSound", &SFXSound::sfxSound);
}

std::vector<AudioSource*> SFXSound::Sources() const {
    std::vector<AudioSource*> sources;
    for (const DataEnum_Source_Volume& entry : sfxSound) {
        sources.push_back(entry.item.Get());
    }
    return sources;
}

void SFXSound::OnCreate() {
    init = false;
    Init();
}

void SFXSound::Init() {
    // Init can run a second time after the wait, so this flag keeps the object's own source from
    // being listed twice.
    if (!m_ownRecorded) {
        m_ownRecorded = true;
        if (AudioSource* own = Object().GetComponent<AudioSource>()) {
            own->playOnCreation = false;
            DataEnum_Source_Volume entry;
            entry.item.Reset(own);
            entry.delay = own->volume;
            sfxSound.push_back(std::move(entry));
        }
        volumeMax = 1.0f;
    }
    if (VaroManageMusic* manager = VaroManageMusic::Single()) {
        init = true;
        manager->RegisterSFX(*this);
    } else if (!started) {
        StartRoutine(WaitForManager());
    }
}

Routine SFXSound::WaitForManager() {
    started = true;
    co_await WaitUntil{[] { return VaroManageMusic::Single() != nullptr; }};
    started = false;
    Init();
}

void SFXSound::OnDestroy() {
    // init is set just before registering, so a group still waiting for a manager has nothing to
    // undo.
    if (!init) {
        return;
    }
    if (VaroManageMusic* manager = VaroManageMusic::Single()) {
        manager->UnregisterSFX(*this);
    }
}

void SFXSound::AddSource(AudioSource* source) {
    if (source == nullptr) {
        return;
    }
    DataEnum_Source_Volume entry;
    entry.item.Reset(source);
    // Must be read before the next line scales the source. A volume of 0.5 under a volumeMax of
    // 0.8 plays at 0.4, while later changes still start from 0.5.
    entry.delay = source->volume;
    source->volume = std::clamp(volumeMax * entry.delay, 0.0f, 1.0f);
    sfxSound.push_back(std::move(entry));
}

void SFXSound::ChangeVolume(float newVolume) {
    volumeMax = newVolume;
    // Dead sources go first, because the loop below dereferences each entry without a null check.
    std::erase_if(sfxSound, [](const DataEnum_Source_Volume& e) { return !e.item; });
    for (const DataEnum_Source_Volume& entry : sfxSound) {
        entry.item.Get()->volume = std::clamp(volumeMax * entry.delay, 0.0f, 1.0f);
    }
}

} // namespace varo
