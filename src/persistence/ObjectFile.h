#pragma once

#include "persistence/NrbfResult.h"
#include "persistence/NrbfValue.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace varo {

// The game's object files: one encoded object graph per file, named "*.mbs".
class ObjectFile {
public:
    // Largest file ReadObjectFromFile loads; saves and paint files are a few kilobytes.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{4} << 20;

    // Ending of the temporary file a write goes through, next to its target.
    static constexpr std::string_view kTemporarySuffix = ".tmp";

    // Encodes the graph and replaces the file with it. The bytes go to a temporary file in the same
    // folder, which is flushed to the disk and then renamed over the target, so a game stopped
    // mid-write leaves the old file whole, and a shorter graph leaves no old bytes behind. The
    // temporary file is created afresh and never through a link. On failure the target is
    // untouched and the temporary file is removed.
    static NrbfResult<void> WriteObjectToFile(const std::filesystem::path& path, const NrbfValue& graph);

    // Decodes the graph at the start of the file, up to its end record. A missing or unreadable
    // file is an error, as is a damaged one.
    static NrbfResult<NrbfValue> ReadObjectFromFile(const std::filesystem::path& path);

    // Removes the temporary files a stopped write left in the folder (the targets stay whole).
    // Returns how many went.
    static std::size_t RemoveStaleTemporaries(const std::filesystem::path& folder);

    // The file `baseName` + ".mbs" in the per-user data folder (the working folder when no data
    // folder is known): folder + "/" + baseName + ".mbs".
    static std::string PathInDataFolder(std::string_view baseName);

    // Deletes every file of the folder (not of its subfolders) whose name ends in ".mbs", then logs
    // "Deleted all {0} saves." with the number found. A missing folder: nothing, and no log.
    // Returns the number found.
    static std::size_t DeleteAllGameSaves(const std::filesystem::path& folder);
};

} // namespace varo
