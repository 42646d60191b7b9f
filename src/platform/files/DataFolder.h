#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

// The per-user data folder, where saves, preferences and logs of the game are kept:
// VARO_DATA_DIR when set, else $XDG_DATA_HOME/varo, else ~/.local/share/varo. Tests set an
// override. Relative names below are taken inside this folder.
class DataFolder {
public:
    static std::filesystem::path Path();
    // Which folder the environment chooses (empty when neither a setting nor a home exists).
    static std::filesystem::path FromEnvironment();
    static void SetOverride(std::filesystem::path folder); // empty: back to the environment
    // Makes the folder if it is missing; false when it cannot be made.
    static bool Ensure();

    static std::filesystem::path Resolve(const std::filesystem::path& name);
    static bool Exists(const std::filesystem::path& name);
    static std::ifstream OpenRead(const std::filesystem::path& name);
    // Opens for writing (truncating), making the folders above it first.
    static std::ofstream OpenWrite(const std::filesystem::path& name);
    static bool Delete(const std::filesystem::path& name);
    // Names (relative to `folder`, itself relative to the data folder) of the files of that
    // folder, not of its subfolders, that match `pattern` ('*' any run, '?' one character),
    // sorted.
    static std::vector<std::string> List(std::string_view pattern, const std::filesystem::path& folder = {});
    static bool CreateFolder(const std::filesystem::path& name);

    static bool MatchesPattern(std::string_view name, std::string_view pattern);
};

// The application's data folder: where the game's content (data/) lives. It follows the
// running engine's data folder unless set.
class AppFolder {
public:
    static std::filesystem::path DataPath();
    static void SetDataPath(std::filesystem::path folder); // empty: follow the engine again
};

} // namespace varo
