#pragma once

#include <string>
#include <string_view>

namespace varo {

// Stored preferences: integers by key, kept in "preferences.json" in the data folder. Changes
// stay in memory until Save(); the file is read on first use (a missing key reads the default).
class Preferences {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes every key; the old file is replaced whole, so a crash never leaves half a file.
    static bool Save();
    // Forgets unsaved changes; the next read loads the file again.
    static void Reload();

    static constexpr const char* kFileName = "preferences.json";
};

} // namespace varo
