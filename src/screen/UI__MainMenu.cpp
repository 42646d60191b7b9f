/*
 * Keeps a list of opened sub-menus and deactivates the last one pushed when Cancel is pressed,
 * which is polled each frame. Pushing only records a menu; it does not activate it.
 */
#include "screen/UI__MainMenu.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/app/AppServices.h"
#include "platform/input/Input.h"

namespace varo {

VARO_REGISTER_COMPONENT(UI__MainMenu) {
    type.Operation("PushMenu", &UI__MainMenu::PushMenu)
        .Operation("PopMenu", &UI__MainMenu::PopMenu)
        .Operation("ExitGame", &UI__MainMenu::ExitGame);
}

void UI__MainMenu::PushMenu(SceneObject* menu) {
    menus.emplace_back(menu);
}

void UI__MainMenu::PopMenu() {
    // Cancel can arrive before anything was pushed, and back() on an empty vector is undefined.
    if (menus.empty()) {
        return;
    }
    if (SceneObject* top = menus.back().Get()) {
        top->SetActive(false);
    }
}

void UI__MainMenu::ExitGame() {
    AppServices::Quit();
}

void UI__MainMenu::OnFrame() {
    if (Input::GetButtonDown("Cancel")) {
        PopMenu();
    }
}

} // namespace varo
