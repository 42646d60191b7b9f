/*
 * Keeps one shared record of the game's main camera, replaced by each registration; a null object
 * records no camera.
 */
#include "camera/VaroManageCamera.h"

#include "platform/SceneObject.h"

namespace varo {

VaroManageCamera& VaroManageCamera::Single() {
    static VaroManageCamera instance;
    return instance;
}

void VaroManageCamera::SetMainCamera(SceneObject* a_newMainCamera) {
    m_mainCamera.Record(a_newMainCamera != nullptr ? a_newMainCamera->GetComponent<Camera>() : nullptr);
}

} // namespace varo
