/*
 * Shows and hides one menu object from the Escape key and the menu's two buttons. ShowMenu ignores
 * a missing menu, so its callers need no check.
 */
#include "flow/QuitApp.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/app/AppServices.h"
#include "platform/input/Input.h"

namespace varo {

VARO_REGISTER_COMPONENT(QuitApp) {
    type.Field("quitMenu", &QuitApp::quitMenu)
        .Operation("Btn_No_Press", &QuitApp::Btn_No_Press)
        .Operation("Btn_Yes_Press", &QuitApp::Btn_Yes_Press);
}

void QuitApp::ShowMenu(bool shown) {
    if (SceneObject* menu = quitMenu.Get()) {
        menu->SetActive(shown);
    }
}

void QuitApp::OnFirstFrame() {
    ShowMenu(false);
}

void QuitApp::OnFrame() {
    // This reads the held state, not the press, so a "no" given while Escape is down is undone on
    // the next frame.
    if (Input::GetKey(Key::Escape)) {
        ShowMenu(true);
    }
}

void QuitApp::Btn_No_Press() {
    ShowMenu(false);
}

void QuitApp::Btn_Yes_Press() {
    Log::Info("yes btn clicked");
    AppServices::Quit();
}

} // namespace varo
