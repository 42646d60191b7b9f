#pragma once

#include "platform/Component.h"

namespace varo {

// The congratulations page at the end of the demo: its one button returns to the main menu.
class UI__CongratsMenu : public Component {
public:
    void Btn_Back_Press();
};

// Kept for scene data that carries it; the canvas itself scales to the screen.
class UI_RatioPreservation : public Component {};

// Kept for scene data that carries it: the switch between menus it stood for is the layer
// managers' work, so a call only reports that.
class UI_ActivateMenu : public Component {
public:
    void ActivateMenu(bool a_enabled);
};

} // namespace varo
