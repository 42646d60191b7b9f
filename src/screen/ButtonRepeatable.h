#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/UiAction.h"

namespace varo {

// A hold button (the on-screen move and action controls): `onPointerDown` when pressed,
// `onPointerUp` when released or left. With `hoverIsPress` a finger sliding onto it presses it,
// so sliding from one hold button to the next releases the first and presses the second.
class ButtonRepeatable : public Button {
public:
    UiAction onPointerDown;
    UiAction onPointerUp;
    bool hoverIsPress = false;

    void OnPointerEnter(PointerEvent& event) override;
    void OnPointerDown(PointerEvent& event) override;
    void OnPointerExit(PointerEvent& event) override;
    void OnPointerUp(PointerEvent& event) override;
};

} // namespace varo
