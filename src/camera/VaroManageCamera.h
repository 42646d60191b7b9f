#pragma once

#include "platform/SceneSingleton.h"
#include "platform/render/Camera.h"

namespace varo {

class SceneObject;

// Holds the main camera of the game: the camera component of the object registered last (the
// level camera and the world-map camera register themselves when they become active). One per
// run, made on first use; what it holds reads empty once its engine is gone.
class VaroManageCamera {
public:
    static VaroManageCamera& Single();

    // Stores that object's camera component (none when it has no camera).
    void SetMainCamera(SceneObject* a_newMainCamera);
    Camera* GetMainCamera() const { return m_mainCamera.Get(); }

private:
    mutable SceneSingleton<Camera> m_mainCamera;
};

} // namespace varo
