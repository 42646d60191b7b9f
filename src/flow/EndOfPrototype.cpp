#include "flow/EndOfPrototype.h"

#include "boards/BoardPaintFile.h"
#include "flow/VaroManageLevels.h"
#include "platform/Engine.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"

namespace varo {

VARO_REGISTER_COMPONENT(EndOfPrototype) {
    type.Field("NextSceneName", &EndOfPrototype::NextSceneName);
}

void LoadSceneAlone(const std::string& sceneName) {
    // Loading over the root scene would end the save store without writing the slot.
    if (VaroManageLevels* levels = VaroManageLevels::Single()) {
        levels->LoadScene(sceneName, VaroManageLevels::ETransition::None);
        return;
    }
    Engine::Current().Scenes().LoadScene(sceneName, LoadMode::Single);
}

void EndOfPrototype::OnTriggerEnter(Collider& /*other*/) {
    BoardPaintFile::DeleteGameSave(Object().GetScene());
    LoadSceneAlone(NextSceneName);
}

} // namespace varo
