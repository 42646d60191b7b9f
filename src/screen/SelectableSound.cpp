#include "screen/SelectableSound.h"

#include "audio/SFXSoundPool.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(SelectableSound) {
    type.Field("onSelect", &SelectableSound::onSelect)
        .Field("onSubmit", &SelectableSound::onSubmit)
        .Operation("PlaySelected", &SelectableSound::PlaySelected)
        .Operation("PlaySubmit", &SelectableSound::PlaySubmit);
}

bool SelectableSound::PlayGuarded(float& lastTime, bool& played, const ClipHandle& clip) {
    const float now = Time::Now();
    // The first sound plays whatever the clock says; later ones keep the interval.
    if (played && now - lastTime < k_MinInterval) {
        return false;
    }
    played = true;
    lastTime = now;
    if (!clip.Empty()) {
        // Through the shared pool: overlapping sounds each get a source, at the effects volume.
        SFXSoundPool::single().PlaySound(clip);
    }
    return true;
}

void SelectableSound::PlaySelected() {
    if (PlayGuarded(timeSelect, m_selectPlayed, onSelect)) {
        ++m_selectedPlays;
    }
}

void SelectableSound::PlaySubmit() {
    if (PlayGuarded(timeSubmit, m_submitPlayed, onSubmit)) {
        ++m_submitPlays;
    }
}

void SelectableSound::OnPointerClick(PointerEvent& /*event*/) {
    PlaySubmit();
}

void SelectableSound::OnSubmit(UiEvent& /*event*/) {
    PlaySubmit();
}

} // namespace varo
