/*
 * Picks the content folder from a fixed order of places. A requested folder or a non-empty
 * VARO_GAME_DATA settles the matter: if it is no directory, the result is empty and nothing
 * further is tried.
 */
#include "platform/DataPaths.h"

#include <cstdlib>

namespace varo {

std::optional<std::filesystem::path> FindDataDir(const std::filesystem::path& executable,
                                                 const std::optional<std::filesystem::path>& requested) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (requested) {
        return fs::is_directory(*requested, ec) ? std::optional<fs::path>(*requested) : std::nullopt;
    }
    if (const char* env = std::getenv("VARO_GAME_DATA"); env != nullptr && *env != '\0') {
        return fs::is_directory(env, ec) ? std::optional<fs::path>(env) : std::nullopt;
    }
    const fs::path exeDir = fs::absolute(executable, ec).parent_path();
    // For /g/bin/app this tries /g/bin/data, /g/data, then data in the working folder; requiring
    // build.json passes over unrelated data folders.
    for (const fs::path& candidate : {exeDir / "data", exeDir.parent_path() / "data", fs::path("data")}) {
        if (fs::is_regular_file(candidate / "build.json", ec)) {
            return candidate;
        }
    }
    const fs::path source = VARO_SOURCE_DATA_DIR;
    if (fs::is_directory(source, ec)) {
        return source;
    }
    return std::nullopt;
}

} // namespace varo
