#include "camera/VaroManageCamera.h"

#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/render/Camera.h"

namespace varo {

namespace {
VaroManageCamera& Instance() {
    static VaroManageCamera instance;
    return instance;
}
const bool kReset = StaticState::OnReset([] { Instance().SetMainCamera(nullptr); });
} // namespace

VaroManageCamera& VaroManageCamera::Single() {
    return Instance();
}

void VaroManageCamera::SetMainCamera(SceneObject* a_newMainCamera) {
    m_mainCamera.Reset(a_newMainCamera != nullptr ? a_newMainCamera->GetComponent<Camera>() : nullptr);
}

} // namespace varo
