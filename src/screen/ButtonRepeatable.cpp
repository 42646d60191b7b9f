/*
 * Extends Button with separate press and release events, so listeners can act while the pointer is
 * held down, or merely hovering when hoverIsPress is set.
 */
#include "screen/ButtonRepeatable.h"

#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(ButtonRepeatable) {
    type.Base<Button>()
        .Field("onPointerDown", &ButtonRepeatable::onPointerDown)
        .Field("onPointerUp", &ButtonRepeatable::onPointerUp)
        .Field("hoverIsPress", &ButtonRepeatable::hoverIsPress);
}

void ButtonRepeatable::OnPointerEnter(PointerEvent& event) {
    Button::OnPointerEnter(event);
    if (hoverIsPress) {
        OnPointerDown(event);
    }
}

void ButtonRepeatable::OnPointerDown(PointerEvent& event) {
    Button::OnPointerDown(event);
    onPointerDown.Fire();
}

// Fires even when nothing was pressed. Press, release and exit in turn fire onPointerUp twice, so
// listeners must accept repeats.
void ButtonRepeatable::OnPointerExit(PointerEvent& event) {
    Button::OnPointerExit(event);
    onPointerUp.Fire();
}

void ButtonRepeatable::OnPointerUp(PointerEvent& event) {
    Button::OnPointerUp(event);
    onPointerUp.Fire();
}

} // namespace varo
