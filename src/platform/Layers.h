#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace varo {

// Names of the 32 object layers and the known tags, read from data/layers.json:
//   { "layers": ["Default", "Ground", ...], "tags": ["Untagged", "Player", ...] }
class Layers {
public:
    static constexpr int kCount = 32;

    // Returns false (and leaves the defaults) when the file is missing or unreadable; `error`
    // then says why (empty when the file is simply absent).
    static bool Load(const std::filesystem::path& file, std::string* error = nullptr);
    static void ResetDefaults();

    static int NameToLayer(std::string_view name); // -1 if unknown
    static std::string LayerToName(int layer);     // empty if unnamed
    static bool IsKnownTag(std::string_view tag);  // every tag is known when no list is given
    static const std::vector<std::string>& Tags();
};

} // namespace varo
