/*
 * Keeps one 32-bit row per layer, where a set bit means the two layers collide. Queries and edits
 * by layer index reach the rows through Loaded(), which reads the layers file on first use;
 * CollideAll() and Load() take the raw state instead. Edits go through Set(), which keeps the
 * matrix symmetric and raises the version that tells the world to look again.
 */
#include "platform/physics/CollisionMatrix.h"

#include "platform/Engine.h"
#include "platform/JsonReader.h"
#include "platform/Layers.h"
#include "platform/Log.h"
#include "platform/ServiceState.h"
#include "platform/physics/PhysicsTypes.h"

#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace varo {

namespace {

struct MatrixState {
    std::array<std::uint32_t, 32> rows{};
    std::uint64_t version = 1;
    bool loaded = false;
    MatrixState() { rows.fill(0xffffffffu); }
};

MatrixState& State() {
    return ServiceState<MatrixState>();
}

bool InRange(int layer) {
    return layer >= 0 && layer < 32;
}

MatrixState& Loaded() {
    MatrixState& s = State();
    if (!s.loaded) {
        // Raised before loading, so the read is tried once per state: with no engine or data
        // directory at that moment, every pair stays colliding and later calls do not retry.
        s.loaded = true;
        if (Engine* engine = Engine::CurrentOrNull(); engine != nullptr && !engine->DataDir().empty()) {
            CollisionMatrix::Load(engine->DataDir() / "layers.json");
        }
    }
    return s;
}

void Set(MatrixState& s, int a, int b, bool collide) {
    const auto ua = static_cast<std::size_t>(a);
    const auto ub = static_cast<std::size_t>(b);
    if (collide) {
        // Both rows change together, or the answer would depend on argument order. Ignoring layers
        // 3 and 5 clears bit 5 of row 3 and bit 3 of row 5.
        s.rows[ua] |= LayerBit(b);
        s.rows[ub] |= LayerBit(a);
    } else {
        s.rows[ua] &= ~LayerBit(b);
        s.rows[ub] &= ~LayerBit(a);
    }
    ++s.version;
}

} // namespace

bool CollisionMatrix::LayersCollide(int a, int b) {
    if (!InRange(a) || !InRange(b)) {
        return false;
    }
    return (Loaded().rows[static_cast<std::size_t>(a)] & LayerBit(b)) != 0u;
}

void CollisionMatrix::SetLayersCollide(int a, int b, bool collide) {
    if (!InRange(a) || !InRange(b)) {
        return;
    }
    MatrixState& s = Loaded();
    // An unchanged pair leaves the version alone, so the world sees no change where there is none.
    if (((s.rows[static_cast<std::size_t>(a)] & LayerBit(b)) != 0u) == collide) {
        return;
    }
    Set(s, a, b, collide);
}

bool CollisionMatrix::SetLayersCollide(std::string_view a, std::string_view b, bool collide) {
    const int la = Layers::NameToLayer(a);
    const int lb = Layers::NameToLayer(b);
    if (la < 0 || lb < 0) {
        return false;
    }
    SetLayersCollide(la, lb, collide);
    return true;
}

int CollisionMatrix::CollisionMask(int layer) {
    return InRange(layer) ? static_cast<int>(Loaded().rows[static_cast<std::size_t>(layer)]) : 0;
}

void CollisionMatrix::SetCollisionMask(int layer, int mask) {
    if (!InRange(layer)) {
        return;
    }
    // Each step also writes the other layer's row: a mask of 0 for layer 2 clears bit 2 in all 32
    // rows. The version rises once per pair that really changes.
    for (int other = 0; other < 32; ++other) {
        SetLayersCollide(layer, other, MaskHasLayer(mask, other));
    }
}

int CollisionMatrix::MaskOf(std::initializer_list<std::string_view> layerNames) {
    std::uint32_t mask = 0;
    for (std::string_view name : layerNames) {
        mask |= LayerBit(Layers::NameToLayer(name));
    }
    return static_cast<int>(mask);
}

std::uint64_t CollisionMatrix::Version() {
    // Asking for the version can itself trigger the file read, so the number already includes it.
    // A first load with two valid ignore pairs gives 4: the initial 1, one for the reset and one
    // for each pair.
    return Loaded().version;
}

void CollisionMatrix::CollideAll() {
    MatrixState& s = State();
    // Counts as loaded, so a later query does not read the file and undo the reset.
    s.loaded = true;
    s.rows.fill(0xffffffffu);
    ++s.version;
}

bool CollisionMatrix::Load(const std::filesystem::path& layersFile) {
    // Resetting first means that every early return below leaves all pairs colliding, and nothing
    // from an earlier load or edit survives.
    CollideAll();
    std::ifstream in(layersFile);
    if (!in) {
        return true; // no file: every pair collides (the core reports a missing layers file)
    }
    std::string readError;
    const std::optional<nlohmann::json> parsed = ReadJsonFile(layersFile, readError);
    if (!parsed || !parsed->is_object() || !parsed->contains("collisionMatrix")) {
        return true; // the core reports a broken file
    }
    const nlohmann::json& doc = *parsed;
    const std::string where = layersFile.string() + ": collisionMatrix";
    const nlohmann::json& section = doc["collisionMatrix"];
    if (!section.is_object()) {
        Log::Error(where + ": expected an object");
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : section.items()) {
        if (key != "ignore") {
            Log::Error(where + ": unknown key \"" + key + "\"");
            // An unknown key makes the result false, but "ignore" is still read.
            ok = false;
        }
    }
    if (!section.contains("ignore")) {
        return ok;
    }
    const nlohmann::json& ignore = section["ignore"];
    if (!ignore.is_array()) {
        Log::Error(where + ".ignore: expected an array of [layer, layer] pairs");
        return false;
    }
    MatrixState& s = State();
    // A bad entry is logged and skipped while the valid ones still apply, so a false result can
    // come with a partly filled matrix.
    for (std::size_t i = 0; i < ignore.size(); ++i) {
        const nlohmann::json& pair = ignore[i];
        const std::string at = where + ".ignore[" + std::to_string(i) + "]";
        if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
            Log::Error(at + ": expected a pair of layer names");
            ok = false;
            continue;
        }
        const int a = Layers::NameToLayer(pair[0].get<std::string>());
        const int b = Layers::NameToLayer(pair[1].get<std::string>());
        if (a < 0 || b < 0) {
            Log::Error(at + ": unknown layer \"" + (a < 0 ? pair[0] : pair[1]).get<std::string>() + "\"");
            ok = false;
            continue;
        }
        Set(s, a, b, false);
    }
    return ok;
}

} // namespace varo
