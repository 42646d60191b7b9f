/*
 * Finds and reads resource files by plain name. Find turns a name into a path, LoadText reads that
 * file and LoadJson parses the text, so a rejected or missing name passes up the chain as nullopt
 * without a log entry.
 */
#include "platform/app/Resources.h"

#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/files/DataFolder.h"

#include <fstream>
#include <sstream>

namespace varo {

std::filesystem::path Resources::Folder() {
    return AppFolder::DataPath() / "resources";
}

std::optional<std::filesystem::path> Resources::Find(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
        name == "." || name == "..") {
        return std::nullopt;
    }
    const std::filesystem::path dir = Folder();
    std::error_code ec;
    for (const std::string& file : {name, name + ".txt", name + ".json"}) {
        // The error_code overload makes a failed status check count as no match instead of
        // throwing.
        if (std::filesystem::is_regular_file(dir / file, ec)) {
            return dir / file;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& name) {
    const auto path = Find(name);
    if (!path) {
        return std::nullopt;
    }
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file inserts nothing, yet str() still returns an empty string, so it stays distinct
    // from a missing one.
    text << in.rdbuf();
    return text.str();
}

std::optional<Json> Resources::LoadJson(const std::string& name) {
    const auto text = LoadText(name);
    if (!text) {
        return std::nullopt;
    }
    JsonReadError error;
    std::optional<Json> doc = ParseJson(*text, error);
    if (!doc) {
        Log::Error(error.Problem(name).Text());
    }
    return doc;
}

} // namespace varo
