#pragma once

#include "platform/FieldCodec.h"

#include <filesystem>
#include <optional>
#include <string>

namespace varo {

// Resources loaded by name from the application's data folder, data/resources/: the file
// NAME itself, else NAME.txt, else NAME.json. Names are plain (no folders).
class Resources {
public:
    static std::optional<std::filesystem::path> Find(const std::string& name);
    // The file's bytes as text; null when there is no such resource.
    static std::optional<std::string> LoadText(const std::string& name);
    // Null when missing or not valid JSON (comments are allowed); a damaged file is logged with
    // its line, column and field.
    static std::optional<Json> LoadJson(const std::string& name);
    static std::filesystem::path Folder();
};

} // namespace varo
