#pragma once

#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

struct LoadProblem;

// Arrays and objects inside one another in one document. Real data nests a few dozen levels;
// the limit keeps every reader that walks a document (loaders, codecs, printers) off the end of
// the stack.
inline constexpr std::size_t kMaxJsonDepth = 512;

// Where a document went wrong: 1-based line and column (in bytes) and the field path
// ("objects[2].position[0]") of the value being read, when there is one.
struct JsonReadError {
    std::size_t line = 0;
    std::size_t column = 0;
    std::size_t byte = 0;
    std::string field;
    std::string message;

    // "file:line:column" (the field travels apart, as in a LoadProblem).
    std::string Where(const std::string& file) const;
    LoadProblem Problem(const std::string& file) const;
};

// The one way the game reads JSON text. Refuses, with the place and the field, what the JSON
// library would accept silently or throw on: a key given twice in one object, a number too large
// for a double, nesting deeper than kMaxJsonDepth. Comments are allowed. Never throws on bad
// input; returns nullopt and fills `error`.
template <class J>
std::optional<J> ParseJsonAs(std::string_view text, JsonReadError& error);

std::optional<nlohmann::json> ParseJson(std::string_view text, JsonReadError& error);

// Reads a whole file; problems name the file, line, column and field.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file,
                                           std::vector<LoadProblem>& problems);
// The same for callers that report text: "file:line:column: field "f": message".
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, std::string& error);

// A value for a message: one line, nested values past `maxDepth` shown as [...] and {...}, the
// text cut at about `maxLength` characters. Safe on any document.
inline constexpr std::size_t kJsonPreviewLength = 120;
inline constexpr int kJsonPreviewDepth = 3;
template <class J>
std::string JsonPreview(const J& value, std::size_t maxLength = kJsonPreviewLength,
                        int maxDepth = kJsonPreviewDepth);

} // namespace varo
