#pragma once

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"
#include "platform/ui/UiEvents.h"

namespace varo {

// The selection and submit sounds of a control, each at most once every 0.2 s. Clicks and
// submits on the control play the submit sound; the layers play the selection sound when the
// selection moves onto the control. Played through the interface sound pool, at the effects volume.
class SelectableSound : public Component, public PointerClickHandler, public SubmitHandler {
public:
    static constexpr float k_MinInterval = 0.2f;

    ClipHandle onSelect;
    ClipHandle onSubmit;
    float timeSelect = 0.0f;
    float timeSubmit = 0.0f;

    void PlaySelected();
    void PlaySubmit();
    // How often each sound was asked for and played (tests and the debug overlay read them).
    int SelectedPlays() const { return m_selectedPlays; }
    int SubmitPlays() const { return m_submitPlays; }

    void OnPointerClick(PointerEvent& event) override;
    void OnSubmit(UiEvent& event) override;

private:
    bool PlayGuarded(float& lastTime, bool& played, const ClipHandle& clip);

    bool m_selectPlayed = false;
    bool m_submitPlayed = false;
    int m_selectedPlays = 0;
    int m_submitPlays = 0;
};

} // namespace varo
