/*
 * Registers three small menu components, two of them with a named operation: one loads the main
 * menu scene, the other only logs.
 */
#include "screen/FirstMenuHelpers.h"

#include "flow/EndOfPrototype.h"
#include "flow/VaroManageLevels.h"
#include "platform/Log.h"
#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(UI__CongratsMenu) {
    type.Operation("Btn_Back_Press", &UI__CongratsMenu::Btn_Back_Press);
}

VARO_REGISTER_COMPONENT(UI_RatioPreservation) {}

VARO_REGISTER_COMPONENT(UI_ActivateMenu) {
    type.Operation("ActivateMenu", &UI_ActivateMenu::ActivateMenu);
}

void UI__CongratsMenu::Btn_Back_Press() {
    Log::Info("btn play");
    LoadSceneAlone("MainMenu");
}

void UI_ActivateMenu::ActivateMenu(bool /*a_enabled*/) {
    // The level manager's presence only picks the message; no menu changes in either branch.
    if (VaroManageLevels::Single() != nullptr) {
        Log::Error("NotImplemented");
    } else {
        Log::Error("You need a root scene to use Menu");
    }
}

} // namespace varo
