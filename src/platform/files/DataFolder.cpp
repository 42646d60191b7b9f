/*
 * Works out where the per-user data folder and the application's content folder are, and does the
 * file work inside the first. Resolve turns a relative name into a full path, and the calls that
 * take a name go through it, so an override or a changed environment takes effect at the next
 * call. Both overrides sit in one process-wide State. Failures come back as false, an empty path,
 * an empty list or a stream that is not open.
 */
#include "platform/files/DataFolder.h"

#include "platform/Engine.h"

#include <algorithm>
#include <cstdlib>

namespace varo {

namespace {

// Settings of the process, not of an engine: a test or the executable makes them before an
// engine starts, and they hold across engines until set again.
struct State {
    std::filesystem::path dataOverride;
    std::filesystem::path appOverride;
};

State& S() {
    static State state;
    return state;
}

// A variable set to an empty string counts as unset, so an empty VARO_DATA_DIR falls through to
// XDG_DATA_HOME.
const char* Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

} // namespace

std::filesystem::path DataFolder::FromEnvironment() {
    if (const char* dir = Env("VARO_DATA_DIR")) {
        return dir;
    }
    if (const char* xdg = Env("XDG_DATA_HOME")) {
        return std::filesystem::path(xdg) / "varo";
    }
    if (const char* home = Env("HOME")) {
        return std::filesystem::path(home) / ".local" / "share" / "varo";
    }
    return {};
}

std::filesystem::path DataFolder::Path() {
    // Nothing is cached: without an override the environment is read again on each call.
    return S().dataOverride.empty() ? FromEnvironment() : S().dataOverride;
}

void DataFolder::SetOverride(std::filesystem::path folder) {
    S().dataOverride = std::move(folder);
}

bool DataFolder::Ensure() {
    return CreateFolder({});
}

std::filesystem::path DataFolder::Resolve(const std::filesystem::path& name) {
    // Joining an empty name would add a trailing separator, so the folder itself is returned
    // instead.
    return name.empty() ? Path() : Path() / name;
}

bool DataFolder::Exists(const std::filesystem::path& name) {
    std::error_code ec;
    return std::filesystem::exists(Resolve(name), ec);
}

std::ifstream DataFolder::OpenRead(const std::filesystem::path& name) {
    return std::ifstream(Resolve(name), std::ios::binary);
}

std::ofstream DataFolder::OpenWrite(const std::filesystem::path& name) {
    const auto path = Resolve(name);
    std::error_code ec;
    // The error is dropped on purpose: if the folders cannot be made, the stream below fails to
    // open and the caller tests that.
    std::filesystem::create_directories(path.parent_path(), ec);
    return std::ofstream(path, std::ios::binary | std::ios::trunc);
}

bool DataFolder::Delete(const std::filesystem::path& name) {
    std::error_code ec;
    // False covers both a failed removal and a name that was not there.
    return std::filesystem::remove(Resolve(name), ec);
}

bool DataFolder::CreateFolder(const std::filesystem::path& name) {
    const auto path = Resolve(name);
    // Empty only when no name was given and neither an override nor the environment names a
    // folder.
    if (path.empty()) {
        return false;
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // create_directories returns false for a folder that already exists, so success is judged by
    // whether the folder is there afterwards.
    return std::filesystem::is_directory(path, ec);
}

std::vector<std::string> DataFolder::List(std::string_view pattern, const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    const auto dir = Resolve(folder);
    if (!std::filesystem::is_directory(dir, ec)) {
        return names;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && MatchesPattern(name, pattern)) {
            names.push_back(name);
        }
    }
    // Directory iteration has no set order; sorting gives callers the same list each time.
    std::sort(names.begin(), names.end());
    return names;
}

bool DataFolder::MatchesPattern(std::string_view name, std::string_view pattern) {
    // Greedy match with one backtrack point per '*': linear enough for file names.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t star = std::string_view::npos;
    std::size_t mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // Remembers the star and lets it match nothing at first; mark is where its run ends in
            // the name.
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // A mismatch after a star makes its run one character longer and retries. With
            // "save*.json" and "save12.json" the run grows from empty to "1" to "12", and then
            // ".json" matches.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which match nothing.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

std::filesystem::path AppFolder::DataPath() {
    // The override wins even while an engine runs; with neither, the path is empty.
    if (!S().appOverride.empty()) {
        return S().appOverride;
    }
    Engine* engine = Engine::CurrentOrNull();
    return engine != nullptr ? engine->DataDir() : std::filesystem::path();
}

void AppFolder::SetDataPath(std::filesystem::path folder) {
    S().appOverride = std::move(folder);
}

} // namespace varo
