#pragma once

#include "flow/VaroLevelState.h"
#include "platform/Component.h"

#include <cstdint>
#include <string>

namespace varo {

class VaroManageLevels;

// What a content scene loads next, set by its scene data; buttons, animation ends and input
// presses call LoadNextScene.
class LoadSceneCustom : public Component {
public:
    VaroLevelState state = VaroLevelState::None;
    std::string nextSceneName; // for Level, Cinematics and AutoScroll
    std::int32_t worldNum = 0;
    std::int32_t cameraNum = 0;

    // Asks the level manager for the next scene (nothing without one, or for None and Intro).
    void LoadNextScene();

private:
    void RecordChain(const VaroManageLevels* manager);
};

} // namespace varo
