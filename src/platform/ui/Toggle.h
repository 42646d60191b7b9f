#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiAction.h"

namespace varo {

class UiGraphic;

// An on/off switch: a click or a submit flips `on`; `mark` (the check mark) is shown while it
// is on. `valueChanged` runs with the new state whenever SetOn changes it.
class Toggle : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    bool on = false;
    Ref<UiGraphic> mark;
    UiValueAction<bool> valueChanged;

    bool IsOn() const { return on; }
    void SetOn(bool value);
    void SetOnQuietly(bool value);
    // Flips it (when interactable), as a click does.
    void Flip();

    void RefreshLook() override;
    void OnPointerClick(PointerEvent& event) override;
    void OnSubmit(UiEvent& event) override;
};

} // namespace varo
