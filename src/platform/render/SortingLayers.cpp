#include "platform/render/SortingLayers.h"

#include "platform/Engine.h"
#include "platform/FieldCodec.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/ServiceState.h"

#include <algorithm>
#include <fstream>

namespace varo {

namespace {

std::vector<std::string> BuiltIn() {
    return {"BKG",   "Background", "Ground_Back", "ground",      "Ground",     "Default",
            "Lines", "Waypoint",   "Character",   "Ground_Fore", "Foreground", "Other"};
}

struct State {
    std::vector<std::string> names = BuiltIn();
    int defaultIndex = 5;
    bool loaded = false;
};

State& Current() {
    return ServiceState<State>();
}

void UseNames(std::vector<std::string> names) {
    State& s = Current();
    if (std::find(names.begin(), names.end(), "Default") == names.end()) {
        names.insert(names.begin(), "Default");
    }
    s.names = std::move(names);
    s.defaultIndex = static_cast<int>(std::find(s.names.begin(), s.names.end(), "Default") - s.names.begin());
}

void EnsureLoaded() {
    State& s = Current();
    if (!s.loaded) {
        s.loaded = true;
        SortingLayers::Reload();
    }
}

} // namespace

const std::vector<std::string>& SortingLayers::Names() {
    EnsureLoaded();
    return Current().names;
}

int SortingLayers::IndexOf(std::string_view name) {
    EnsureLoaded();
    const State& s = Current();
    for (std::size_t i = 0; i < s.names.size(); ++i) {
        if (s.names[i] == name) {
            return static_cast<int>(i);
        }
    }
    return s.defaultIndex;
}

bool SortingLayers::IsKnown(std::string_view name) {
    const auto& names = Names();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void SortingLayers::SetNames(std::vector<std::string> names) {
    Current().loaded = true;
    UseNames(std::move(names));
}

void SortingLayers::Reload() {
    Current().loaded = true;
    Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr || engine->DataDir().empty()) {
        return;
    }
    std::ifstream in(engine->DataDir() / "layers.json");
    if (!in) {
        return;
    }
    std::string readError;
    const std::optional<Json> parsed = ReadJsonFile(engine->DataDir() / "layers.json", readError);
    if (!parsed || !parsed->is_object() || !parsed->contains("sortingLayers")) {
        return; // the core reports a broken layers.json
    }
    const Json& doc = *parsed;
    const Json& list = doc["sortingLayers"];
    std::vector<std::string> names;
    if (list.is_array()) {
        for (const Json& n : list) {
            if (n.is_string()) {
                names.push_back(n.get<std::string>());
            }
        }
    }
    if (names.empty() || names.size() != list.size()) {
        Log::Error("layers.json: \"sortingLayers\" must be an array of names; using the built-in order");
        return;
    }
    UseNames(std::move(names));
}

} // namespace varo
