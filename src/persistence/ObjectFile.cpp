#include "persistence/ObjectFile.h"

#include "persistence/NrbfReader.h"
#include "persistence/NrbfWriter.h"
#include "platform/Log.h"
#include "platform/files/DataFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace varo {

namespace {

NrbfError FileError(const std::string& what, const std::filesystem::path& path, int error) {
    return NrbfError{"cannot " + what + " " + path.string() + ": " + std::strerror(error)};
}

// Writes all of `bytes` to a new file at `path` and makes sure they reach the disk. Whatever
// stands at `path` (a temporary file left by a crash, or a link planted there) is removed first,
// and the file is created exclusively without following links, so the write never lands outside
// the folder.
NrbfResult<void> WriteDurably(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    // A failure here shows as the creation's own error below.
    ::unlink(path.c_str());
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        return FileError("create", path, errno);
    }
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (!file) {
        const int error = errno;
        ::close(descriptor);
        return FileError("create", path, error);
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() &&
                         std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0;
    const int error = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return FileError("write", path, written ? errno : error);
    }
    return {};
}

} // namespace

NrbfResult<void> ObjectFile::WriteObjectToFile(const std::filesystem::path& path, const NrbfValue& graph) {
    NrbfResult<std::vector<std::uint8_t>> bytes = NrbfWriter::Write(graph);
    if (!bytes) {
        return NrbfError{path.string() + ": " + bytes.Error().message, bytes.Error().offset};
    }
    std::filesystem::path temporary = path;
    temporary += kTemporarySuffix;
    NrbfResult<void> written = WriteDurably(temporary, bytes.Value());
    if (!written) {
        return written;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return NrbfError{"cannot replace " + path.string() + ": " + error.message()};
    }
    return {};
}

NrbfResult<NrbfValue> ObjectFile::ReadObjectFromFile(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        return FileError("open", path, errno);
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[16384];
    bool tooLarge = false;
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (bytes.size() + got > kMaxFileBytes) {
            tooLarge = true;
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (tooLarge) {
        return NrbfError{path.string() + " is larger than " + std::to_string(kMaxFileBytes) + " bytes"};
    }
    if (failed) {
        return FileError("read", path, error);
    }
    if (bytes.empty()) {
        // Said plainly: a save cut off before its first byte is a common case (a full disk, a crash).
        return NrbfError{path.string() + " is empty (0 bytes)"};
    }
    NrbfResult<NrbfValue> graph = NrbfReader::Read(bytes);
    if (!graph) {
        return NrbfError{path.string() + ": " + graph.Error().message, graph.Error().offset};
    }
    return graph;
}

std::size_t ObjectFile::RemoveStaleTemporaries(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().filename().string().ends_with(kTemporarySuffix)) {
            stale.push_back(it->path());
        }
    }
    std::size_t removed = 0;
    for (const std::filesystem::path& path : stale) {
        // unlink removes a link itself, never what it points at.
        if (::unlink(path.c_str()) == 0) {
            ++removed;
        }
    }
    return removed;
}

std::string ObjectFile::PathInDataFolder(std::string_view baseName) {
    const std::filesystem::path folder = DataFolder::Path();
    return (folder.empty() ? std::string(".") : folder.string()) + "/" + std::string(baseName) + ".mbs";
}

std::size_t ObjectFile::DeleteAllGameSaves(const std::filesystem::path& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        return 0;
    }
    // Listed first, deleted after: removing entries while iterating a folder is not well defined.
    std::vector<std::filesystem::path> saves;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code kindError;
        if (!it->is_directory(kindError) && it->path().filename().string().ends_with(".mbs")) {
            saves.push_back(it->path());
        }
    }
    for (const std::filesystem::path& save : saves) {
        std::error_code removeError;
        if (!std::filesystem::remove(save, removeError) && removeError) {
            Log::Warning("Could not delete " + save.string() + ": " + removeError.message());
        }
    }
    Log::Info("Deleted all " + std::to_string(saves.size()) + " saves.");
    return saves.size();
}

} // namespace varo
