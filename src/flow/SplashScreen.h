#pragma once

#include "flow/TransitionCamera.h"
#include "flow/VaroLevelState.h"
#include "platform/Component.h"
#include "platform/Routine.h"

namespace varo {

// The logos shown at start-up: the object's children, one after the other, each for
// `timeByImage` seconds. Cancel ends the splash at once (the logo on screen finishes its wait,
// the next ones never show); either way the level manager then loads `stateOnEnd`, once.
class SplashScreen : public Component {
public:
    using ETransition = TransitionCamera::ETransition;

    float timeByImage = 1.0f;
    VaroLevelState stateOnEnd = VaroLevelState::MainMenu;
    ETransition inTransition = ETransition::None;
    ETransition outTransition = ETransition::None;

    bool Ended() const { return ended; }

    void OnFirstFrame() override;
    void OnFrame() override;

private:
    Routine ShowLogos();
    void EndSplash();

    bool ended = false;
};

} // namespace varo
