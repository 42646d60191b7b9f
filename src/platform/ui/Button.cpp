/*
 * Routes pointer clicks and submits through Press, whose interactable check alone decides whether
 * clicked fires.
 */
#include "platform/ui/Button.h"

#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(Button) {
    type.Base<Selectable>().Field("clicked", &Button::clicked).Operation("Press", &Button::Press);
}

void Button::Press() {
    if (IsInteractable()) {
        clicked.Fire();
    }
}

void Button::OnPointerClick(PointerEvent& event) {
    Press();
    // Runs even when Press fired nothing, so a non-interactable button consumes the click too.
    event.Consume();
}

void Button::OnSubmit(UiEvent& event) {
    Press();
    event.Consume();
}

} // namespace varo
