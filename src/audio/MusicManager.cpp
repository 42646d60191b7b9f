/*
 * Lets copies of a music component share one static flag, so that only a copy that finds it false
 * in OnCreate restarts its source. Each frame, a copy searches the loaded scenes for the stop
 * scene; on a match it stops its own source and clears the flag, which lets a copy created later
 * start again.
 */
#include "audio/MusicManager.h"

#include "platform/Engine.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/SceneObject.h"
#include "platform/StaticState.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"

namespace varo {

bool MusicManager::AudioBegin = false;

namespace {
const bool kReset = StaticState::OnReset([] { MusicManager::AudioBegin = false; });
} // namespace

VARO_REGISTER_COMPONENT(MusicManager) {}

void MusicManager::OnCreate() {
    if (AudioBegin) {
        return;
    }
    if (AudioSource* source = Object().GetComponent<AudioSource>()) {
        source->Stop();
        source->Play();
    }
    // Scenes that hold a keeper sit next to the permanent root scene, which is where it lives.
    AudioBegin = true;
}

void MusicManager::OnFrame() {
    SceneManager& scenes = Engine::Current().Scenes();
    for (std::size_t i = 0; i < scenes.SceneCount(); ++i) {
        if (scenes.SceneAt(i)->Name() == k_StopScene) {
            if (AudioSource* source = Object().GetComponent<AudioSource>()) {
                source->Stop();
            }
            AudioBegin = false;
            return;
        }
    }
}

} // namespace varo
