#pragma once

#include <filesystem>
#include <optional>

namespace varo {

// Where the game's content (data/) lives: an explicit folder, else the folder next to the
// executable, else the source tree the build came from.
std::optional<std::filesystem::path> FindDataDir(const std::filesystem::path& executable,
                                                 const std::optional<std::filesystem::path>& requested);

} // namespace varo
