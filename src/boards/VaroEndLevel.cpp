#include "boards/VaroEndLevel.h"

#include "flow/VaroManageLevels.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/ShapeColliders.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroEndLevel) {
    type.Field("launchCinematic", &VaroEndLevel::launchCinematic)
        .Field("cinematicLevel", &VaroEndLevel::cinematicLevel)
        .Field("musicNumber", &VaroEndLevel::musicNumber)
        .Field("initWorldMap", &VaroEndLevel::initWorldMap)
        .Operation("FinishLevel", &VaroEndLevel::FinishLevel);
}

void VaroEndLevel::OnCreate() {
    _alreadyFinish = false;
    _Collider.Reset(Object().GetComponent<BoxCollider>());
    const Scene* scene = Object().GetScene();
    _LevelName = scene != nullptr ? scene->Name() : std::string();
}

void VaroEndLevel::OnTriggerEnter(Collider& other) {
    if (other.Object().Tag() == "Player") {
        FinishLevel();
    }
}

void VaroEndLevel::FinishLevel() {
    if (_alreadyFinish) {
        return;
    }
    _alreadyFinish = true;
    if (AudioSource* source = Object().GetComponent<AudioSource>()) {
        source->Play();
    }
    Log::Info("Level " + _LevelName + " finished");
    // The collected cubes, the world map's record and the achievement notice join here with
    // their owners.
    VaroManageLevels* levels = VaroManageLevels::Single();
    if (levels == nullptr) {
        return;
    }
    using ETransition = VaroManageLevels::ETransition;
    const bool cinematic = !initWorldMap && launchCinematic;
    const std::string& target = cinematic ? cinematicLevel : levels->m_WorldMapName;
    // Asking for a scene that does not exist would cover the screen for nothing: the player
    // stays in the finished level instead, and the log says why.
    if (cinematic && target.empty()) {
        Log::Warning("VaroEndLevel on \"" + Object().Path() +
                     "\": launchCinematic is set but cinematicLevel is empty; staying in " + _LevelName);
        return;
    }
    if (!levels->SceneExists(target)) {
        Log::Warning("Level " + _LevelName + " finished, but there is no scene \"" + target +
                     "\" to go to; staying in " + _LevelName);
        return;
    }
    Log::Info("Leaving " + _LevelName + " for " + (cinematic ? "the cinematic " : "the world map ") + target);
    if (cinematic) {
        levels->LoadCinematic(cinematicLevel, musicNumber, ETransition::None, ETransition::None);
    } else {
        levels->LoadScene(VaroLevelState::WorldMap, ETransition::None, ETransition::None);
    }
}

} // namespace varo
