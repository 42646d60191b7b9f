#include "boards/VaroEndLevel.h"

#include "framework/VaroLevelEvents.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/ShapeColliders.h"
#include "progress/FinishedLevelPickups.h"
#include "progress/Observer.h"
#include "progress/VaroCollectibles.h"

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
    // The world map adds the level's pick-ups to the slot when it loads next.
    FinishedLevelPickups::Set(_LevelName, VaroCollectibles::CollectedRecords());
    Observer::Notify(Observer::AchievementTrigger::LevelFinish, _LevelName);
    // Nobody runs the level flow (a scene played on its own): the player stays, as he would.
    auto& finished = VaroLevelEvents::LevelFinished();
    if (finished.SubscriberCount() == 0) {
        return;
    }
    const bool cinematic = !initWorldMap && launchCinematic;
    if (cinematic && cinematicLevel.empty()) {
        Log::Warning("VaroEndLevel on \"" + Object().Path() +
                     "\": launchCinematic is set but cinematicLevel is empty; staying in " + _LevelName);
        return;
    }
    // The level flow checks that the target scene exists and leaves for it.
    finished.Publish({.levelName = _LevelName,
                      .launchCinematic = cinematic,
                      .cinematicLevel = cinematicLevel,
                      .musicNumber = musicNumber});
}

} // namespace varo
