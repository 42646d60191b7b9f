/*
 * Two components that find the LoadSceneCustom of their object at creation and call it on a button
 * press; the second latches `ended` to ignore later presses.
 */
#include "flow/CancelInputs.h"

#include "flow/LoadSceneCustom.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"

namespace varo {

VARO_REGISTER_COMPONENT(LoadSceneOnCancel) {}
VARO_REGISTER_COMPONENT(PassOnCancel) {}

void LoadSceneOnCancel::OnCreate() {
    lsc.Reset(GetComponent<LoadSceneCustom>());
}

void LoadSceneOnCancel::OnFrame() {
    if (Input::GetButtonDown("Cancel")) {
        if (LoadSceneCustom* next = lsc.Get()) {
            next->LoadNextScene();
        }
    }
}

void PassOnCancel::OnCreate() {
    ended = false;
    ls.Reset(GetComponent<LoadSceneCustom>());
}

void PassOnCancel::OnFrame() {
    if (!ended && Input::GetButtonDown("ClicInput")) {
        // Set before the lookup, so the press is used up even when there is no LoadSceneCustom to
        // call.
        ended = true;
        if (LoadSceneCustom* next = ls.Get()) {
            next->LoadNextScene();
        }
    }
}

} // namespace varo
