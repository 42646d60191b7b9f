/*
 * Drives a BalanceBeam and keeps its position in m_CurLerp. Each frame reads the weight, steps the
 * position, updates the sound and places the pans; a pause skips all four.
 */
#include "mechanisms/VaroBalance.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroBalance) {
    type.Field("m_Speed", &VaroBalance::m_Speed)
        .Field("audioSources", &VaroBalance::audioSources)
        .Field("m_EditorColor", &VaroBalance::m_EditorColor);
}

void VaroBalance::Init() {
    // The flag keeps a repeated Init from searching the children again.
    if (!m_ObjectsFound) {
        m_Parts.FindParts(Object());
        m_ObjectsFound = true;
    }
}

void VaroBalance::OnFrame() {
    if (pause) {
        return;
    }
    const int w = m_Parts.Weight();
    m_CurLerp = BalanceBeam::Step(m_CurLerp, w, m_Speed, Time::Delta());
    // Needs the position already stepped, so that the sound stops in the frame that reaches an
    // end.
    UpdateSound(w);
    m_Parts.PlacePans(m_CurLerp);
}

void VaroBalance::UpdateSound(int a_weight) {
    const bool atEnd = m_CurLerp <= 0.01f || m_CurLerp >= 0.99f;
    for (const Ref<AudioSource>& ref : audioSources) {
        AudioSource* source = ref.Get();
        if (source == nullptr) {
            continue;
        }
        if (atEnd) {
            source->Stop();
        } else if (a_weight != 0 && !source->IsPlaying()) {
            source->Play();
        }
    }
}

} // namespace varo
