/*
 * Keeps the table that turns layer numbers into names and back, plus the accepted tags, in state
 * reached through Names(). Load builds a separate LayerNames and moves it in only after the whole
 * document has converted, so a failed load leaves the current table untouched. The queries read
 * that table afresh on each call, so their answers change after Load or ResetDefaults.
 */
#include "platform/Layers.h"

#include "platform/JsonReader.h"
#include "platform/ServiceState.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

namespace varo {

namespace {
struct LayerNames {
    // Slot 0 starts as "Default" and the other 31 start empty; an empty string marks an unnamed
    // layer.
    std::array<std::string, Layers::kCount> layers{"Default"};
    std::vector<std::string> tags;
};

// The running engine's names, which its start reads from its data folder.
LayerNames& Names() {
    return ServiceState<LayerNames>();
}
} // namespace

void Layers::ResetDefaults() {
    Names() = LayerNames{};
}

bool Layers::Load(const std::filesystem::path& file, std::string* error) {
    // Opened only to tell an absent file, reported with an empty error, from one that exists but
    // does not parse.
    std::ifstream in(file);
    if (!in) {
        if (error) {
            error->clear();
        }
        return false;
    }
    std::string readError;
    const std::optional<nlohmann::json> parsed = ReadJsonFile(file, readError);
    if (!parsed) {
        if (error) {
            *error = readError;
        }
        return false;
    }
    try {
        const nlohmann::json& doc = *parsed;
        // Starts from the defaults, so two listed names fill slots 0 and 1 and leave 2 to 31
        // unnamed.
        LayerNames loaded;
        // at() throws when the key is missing; the handler below turns that into an error text.
        const auto& layers = doc.at("layers");
        if (!layers.is_array() || layers.size() > kCount) {
            throw std::runtime_error("\"layers\" must be an array of at most 32 names");
        }
        for (std::size_t i = 0; i < layers.size(); ++i) {
            loaded.layers[i] = layers[i].get<std::string>();
        }
        if (doc.contains("tags")) {
            loaded.tags = doc.at("tags").get<std::vector<std::string>>();
        }
        Names() = std::move(loaded);
        return true;
    } catch (const std::exception& e) {
        if (error) {
            *error = file.string() + ": " + e.what();
        }
        return false;
    }
}

// The lowest number wins when a name is repeated. An empty name gives -1 instead of matching the
// first unnamed slot.
int Layers::NameToLayer(std::string_view name) {
    const auto& layers = Names().layers;
    for (int i = 0; i < kCount; ++i) {
        if (!name.empty() && layers[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

std::string Layers::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) {
        return {};
    }
    return Names().layers[static_cast<std::size_t>(layer)];
}

bool Layers::IsKnownTag(std::string_view tag) {
    const auto& tags = Names().tags;
    return tags.empty() || tag == "Untagged" || std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The reference points into the live table, so a later Load or ResetDefaults changes what it
// shows.
const std::vector<std::string>& Layers::Tags() {
    return Names().tags;
}

} // namespace varo
