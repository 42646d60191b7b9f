#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace varo {

// Validates every scene and template of a data folder; returns one line per problem.
std::vector<std::string> CheckDataDir(const std::filesystem::path& dataDir);

// Every level of the data folder's build list must have a recorded solution in `solutionsDir`
// (by default the one beside the data folder, see SolutionsFolderFor). One line per level
// without one; `note` says where the rule looked, or why it was skipped (no tests folder).
std::vector<std::string> CheckSolutions(const std::filesystem::path& dataDir,
                                        const std::optional<std::filesystem::path>& solutionsDir,
                                        std::string& note);

} // namespace varo
