/*
 * Keeps integer preferences in a map that is filled from a JSON file on first use and written back
 * only by Save. The accessors reach the map through Values, which does the loading, so they need
 * no set-up call. Reload drops the map, and with it unsaved changes, so that the next access reads
 * the file again.
 */
#include "platform/files/Preferences.h"

#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/ServiceState.h"
#include "platform/files/DataFolder.h"

#include <cstdio>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

namespace varo {

namespace {

struct State {
    // No value means the file has not been read yet; an empty map means it was read, or given up
    // on, and holds nothing. The transparent std::less<> lets find take a string_view without
    // building a string.
    std::optional<std::map<std::string, int, std::less<>>> values;
};

State& S() {
    return ServiceState<State>();
}

std::map<std::string, int, std::less<>>& Values() {
    State& s = S();
    if (s.values) {
        return *s.values;
    }
    // Set before reading, so a missing or damaged file also counts as loaded and is not tried, or
    // warned about, on each access.
    s.values.emplace();
    if (!DataFolder::Exists(Preferences::kFileName)) {
        return *s.values;
    }
    const std::filesystem::path file = DataFolder::Resolve(Preferences::kFileName);
    std::string error;
    const std::optional<nlohmann::json> parsed = ReadJsonFile(file, error);
    if (!parsed || !parsed->is_object()) {
        // The next save rewrites the file: keep the damaged one beside it first.
        std::filesystem::path kept = file;
        kept += ".damaged";
        std::error_code ec;
        std::filesystem::copy_file(file, kept, std::filesystem::copy_options::overwrite_existing, ec);
        Log::Warning(std::string("Preferences: ") + Preferences::kFileName + " is damaged (" +
                     (error.empty() ? std::string("not a JSON object") : error) + "); starting empty" +
                     (ec ? std::string() : ", the damaged file kept as " + kept.filename().string()));
        return *s.values;
    }
    const nlohmann::json& doc = *parsed;
    for (const auto& [key, value] : doc.items()) {
        // Entries that are not whole numbers within int are skipped: 1.5, "7" and 3000000000 all
        // read as missing, and the next Save leaves them out.
        if (value.is_number_integer() && value.get<long long>() >= std::numeric_limits<int>::min() &&
            value.get<long long>() <= std::numeric_limits<int>::max()) {
            (*s.values)[key] = value.get<int>();
        }
    }
    return *s.values;
}

} // namespace

int Preferences::GetInt(std::string_view key, int defaultValue) {
    const auto& values = Values();
    auto it = values.find(key);
    return it == values.end() ? defaultValue : it->second;
}

void Preferences::SetInt(std::string_view key, int value) {
    // Values loads the file first, so a later Save keeps the other stored keys too.
    Values()[std::string(key)] = value;
}

bool Preferences::HasKey(std::string_view key) {
    return Values().find(key) != Values().end();
}

void Preferences::DeleteKey(std::string_view key) {
    auto& values = Values();
    if (auto it = values.find(key); it != values.end()) {
        values.erase(it);
    }
}

void Preferences::DeleteAll() {
    // Leaves the map loaded but empty, so the old file is not read back and Save writes an empty
    // object.
    Values().clear();
}

bool Preferences::Save() {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : Values()) {
        doc[key] = value;
    }
    if (!DataFolder::Ensure()) {
        Log::Error("Preferences: no data folder to save to");
        return false;
    }
    const std::filesystem::path target = DataFolder::Resolve(kFileName);
    // The temporary file lies in the same folder as the target, so the rename stays within one
    // file system.
    std::filesystem::path temp = target;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << doc.dump(2) << '\n';
        // Output is buffered, so a full disk may show only at the flush; the stream is tested
        // after it. The block's end then closes the file before the rename.
        out.flush();
        if (!out) {
            Log::Error("Preferences: cannot write " + temp.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, target, ec);
    if (ec) {
        Log::Error("Preferences: cannot replace " + target.string() + ": " + ec.message());
        // Reuses ec, so it has to come after the message that reports the rename error.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

void Preferences::Reload() {
    S().values.reset();
}

} // namespace varo
