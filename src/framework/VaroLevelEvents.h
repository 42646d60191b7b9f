#pragma once

#include "platform/Notice.h"

#include <functional>
#include <string>

namespace varo {

// What the parts of a level tell the level flow, and what the flow tells them back. The hero,
// the boards and the painters sit below the flow and never name it: they publish here, and the
// level manager (or whoever runs the flow) subscribes.
class VaroLevelEvents {
public:
    // How the screen is covered while the level resets.
    enum class Cover { None, Dead };

    // The hero died (after his own death steps started). `quickRestart` is a retry, not a death:
    // it has no death effects and uses the quick transition.
    struct HeroDeath {
        bool quickRestart = false;
        float reloadDelay = 0.0f; // seconds the death shows before the screen is covered
    };

    // A retry or a restart: reset the level behind a transition; `beforeReset` runs first, while
    // the screen is covered (a restart clears the painted zones there).
    struct ResetRequest {
        Cover cover = Cover::None;
        std::function<void()> beforeReset;
    };

    // The level's end was reached: go to the world map, or to a cinematic.
    struct LevelFinish {
        std::string levelName;
        bool launchCinematic = false;
        std::string cinematicLevel;
        int musicNumber = 0;
    };

    static Notice<const HeroDeath&>& HeroDied() { return s_heroDied; }
    static Notice<const ResetRequest&>& ResetRequested() { return s_resetRequested; }
    static Notice<const LevelFinish&>& LevelFinished() { return s_levelFinished; }
    // Published once the level components are back in their set-up state, before the board
    // starts again.
    static Notice<>& LevelWasReset() { return s_levelWasReset; }

private:
    static inline Notice<const HeroDeath&> s_heroDied;
    static inline Notice<const ResetRequest&> s_resetRequested;
    static inline Notice<const LevelFinish&> s_levelFinished;
    static inline Notice<> s_levelWasReset;
};

} // namespace varo
