#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UiAction.h"

namespace varo {

// A push button: `clicked` runs when the pointer is released over it after pressing it, and on
// submit while it is selected, as long as it is interactable.
class Button : public Selectable, public PointerClickHandler, public SubmitHandler {
public:
    UiAction clicked;

    // Runs clicked (when interactable), as a click does.
    void Press();

    void OnPointerClick(PointerEvent& event) override;
    void OnSubmit(UiEvent& event) override;
};

} // namespace varo
