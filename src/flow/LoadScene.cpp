/*
 * Asks the engine's scene manager directly for a Single load, without the level manager, from the
 * first frame or the LoadMenu operation.
 */
#include "flow/LoadScene.h"

#include "platform/Engine.h"
#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(LoadScene) {
    type.Field("NextSceneName", &LoadScene::NextSceneName).Operation("LoadMenu", &LoadScene::LoadMenu);
}

void LoadScene::OnFirstFrame() {
    LoadMenu();
}

void LoadScene::LoadMenu() {
    Engine::Current().Scenes().LoadScene(NextSceneName, LoadMode::Single);
}

} // namespace varo
