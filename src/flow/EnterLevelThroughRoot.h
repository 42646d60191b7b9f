#pragma once

#include <string>

namespace varo {

class SceneManager;

// The root scene's name: it holds the level manager and starts every level.
inline constexpr const char* k_RootScene = "root";

// Once the root scene has loaded (as the single scene), enters `level` through its level manager
// (LoadLevel, no transition), the way the world map launches a level, after any transition the
// root scene started on its own. `varo --scene NAME` starts a level this way, and tests that
// replay its scripted runs do the same so the frames match.
void EnterLevelThroughRoot(SceneManager& scenes, const std::string& level);

} // namespace varo
