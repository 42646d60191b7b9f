/*
 * Destroys its own object on creation and, once enabled, subscribes a single time to scene loads,
 * reacting to "root" while it is listening. The reaction switches the main camera off and on, then
 * switches off whichever camera is main afterwards. Last, it copies the camera number of the
 * WhichWorldManager it finds to the level manager.
 */
#include "flow/AutoLoadRoot.h"

#include "flow/VaroManageLevels.h"
#include "flow/WhichWorldManager.h"
#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Camera.h"

namespace varo {

SceneSingleton<AutoLoadRoot> AutoLoadRoot::_single;

VARO_REGISTER_COMPONENT(AutoLoadRoot) {}

void AutoLoadRoot::OnCreate() {
    SceneObject::Destroy(&Object());
}

void AutoLoadRoot::OnEnable() {
    m_listening = true;
    if (!m_subscribed) {
        // The subscription ends with this component; OnDisable only mutes it.
        m_subscribed = true;
        Engine::Current().Scenes().OnSceneLoaded(
            [this](Scene& scene, LoadMode) { OnSceneLoaded(scene.Name()); }, this);
    }
}

void AutoLoadRoot::OnDisable() {
    m_listening = false;
}

void AutoLoadRoot::OnSceneLoaded(const std::string& sceneName) {
    if (!m_listening || sceneName != "root") {
        return;
    }
    if (Camera* main = Camera::Main()) {
        main->Object().SetActive(false);
        main->Object().SetActive(true);
    }
    // The lookup is repeated because switching the camera off and on may leave a different one as
    // main.
    if (Camera* main = Camera::Main()) {
        main->Object().SetActive(false);
    }
    // The level's own camera-effect number goes to the root scene's level manager.
    const auto* which = Engine::Current().Scenes().FindObjectOfType<WhichWorldManager>(true);
    VaroManageLevels* manager = VaroManageLevels::Single();
    // If either one is absent, no camera number is passed on.
    if (which != nullptr && manager != nullptr) {
        manager->SetCamera(which->cameraNumber);
    }
}

} // namespace varo
