#pragma once

#include "platform/FieldCodec.h"

#include <filesystem>
#include <string>
#include <vector>

namespace varo {

// A level is a scene the hero plays through: its file holds a board (`VaroBoard`) or an end of
// level (`VaroEndLevel`) on some object. Menus, the map, cinematics and the engine's demos hold
// neither.
bool IsLevelScene(const Json& sceneDoc);

// The folder of the recorded level solutions that belongs to a data folder:
// <data>/../tests/data/solutions. Empty when no tests folder stands beside the data folder.
std::filesystem::path SolutionsFolderFor(const std::filesystem::path& dataDir);

// One problem per level of `buildList` (read from `dataDir`/scenes) that has no
// <SceneName>.json in `solutionsDir`, naming the level and the file it needs.
std::vector<std::string> LevelsWithoutSolution(const std::filesystem::path& dataDir,
                                               const std::vector<std::string>& buildList,
                                               const std::filesystem::path& solutionsDir);

} // namespace varo
