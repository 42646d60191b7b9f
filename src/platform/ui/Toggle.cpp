/*
 * Flips an on/off state on a click or submit and shows or hides the mark to match, with both
 * inputs going through Flip to SetOn.
 */
#include "platform/ui/Toggle.h"

#include "platform/TypeRegistry.h"
#include "platform/ui/UiGraphic.h"

namespace varo {

VARO_REGISTER_COMPONENT(Toggle) {
    type.Base<Selectable>()
        .Field("on", &Toggle::on)
        .Field("mark", &Toggle::mark)
        .Field("valueChanged", &Toggle::valueChanged)
        .Operation("SetOn", &Toggle::SetOn)
        .Operation("Flip", &Toggle::Flip);
}

void Toggle::SetOn(bool value) {
    // Setting the current state again fires nothing, so a listener may call SetOn with the value
    // it was given without looping.
    if (on == value) {
        return;
    }
    SetOnQuietly(value);
    valueChanged.Fire(value);
}

void Toggle::SetOnQuietly(bool value) {
    on = value;
    RefreshLook();
}

void Toggle::Flip() {
    if (IsInteractable()) {
        SetOn(!on);
    }
}

void Toggle::RefreshLook() {
    Selectable::RefreshLook();
    if (UiGraphic* shown = mark.Get(); shown != nullptr && shown->Enabled() != on) {
        shown->SetEnabled(on);
    }
}

void Toggle::OnPointerClick(PointerEvent& event) {
    Flip();
    // Consumed even when Flip did nothing because the toggle is not interactable.
    event.Consume();
}

void Toggle::OnSubmit(UiEvent& event) {
    Flip();
    event.Consume();
}

} // namespace varo
