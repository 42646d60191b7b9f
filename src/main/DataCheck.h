#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace varo {

// Validates every scene and template of a data folder; returns one line per problem.
std::vector<std::string> CheckDataDir(const std::filesystem::path& dataDir);

} // namespace varo
