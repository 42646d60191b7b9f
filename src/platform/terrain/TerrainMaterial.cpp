/*
 * Loads terrain materials from JSON files by name and keeps them in a cache held as engine service
 * state. A handle in scene data stores just the name; its first Get asks the library, which
 * answers from the cache or reads the file, and the handle then keeps the result. Reading a handle
 * from scene data checks that the file exists but does not parse it. CheckDir goes through the
 * same file reader without touching the cache.
 */
#include "platform/terrain/TerrainMaterial.h"

#include "platform/Engine.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/ServiceState.h"

#include <algorithm>
#include <map>

namespace varo {

namespace {

// A null value is a real entry: it records a name whose load failed.
struct Library {
    std::map<std::string, std::shared_ptr<const TerrainMaterial>, std::less<>> named;
};

std::filesystem::path TerrainsDir() {
    Engine* engine = Engine::CurrentOrNull();
    return engine ? engine->DataDir() / "terrains" : std::filesystem::path("terrains");
}

bool PlainName(const std::string& name) {
    // no folders, so scene data cannot reach outside the terrains folder
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

// Returns null when the file cannot be parsed or a field is refused, with the reasons appended to
// `problems`. The caller decides whether to log or collect them.
std::shared_ptr<const TerrainMaterial> ReadFile(const std::filesystem::path& file, const std::string& name,
                                                std::vector<LoadProblem>& problems) {
    const std::optional<Json> doc = ReadJsonFile(file, problems);
    if (!doc) {
        return nullptr;
    }
    ReadContext ctx;
    ctx.file = file.string();
    ctx.problems = &problems;
    auto material = std::make_shared<TerrainMaterial>();
    if (!FieldCodec<TerrainMaterial>::Read(*doc, *material, ctx)) {
        return nullptr;
    }
    // The name comes from the caller, since Describe lists no such field to read from the JSON.
    material->name = name;
    return material;
}

} // namespace

std::shared_ptr<const TerrainMaterial> TerrainMaterialLibrary::Get(const std::string& name) {
    Library& cache = ServiceState<Library>();
    if (auto found = cache.named.find(name); found != cache.named.end()) {
        return found->second;
    }
    std::shared_ptr<const TerrainMaterial> material;
    if (!PlainName(name)) {
        Log::Error("Terrain material \"" + name + "\" is not a plain name");
    } else {
        const std::filesystem::path file = TerrainsDir() / (name + ".json");
        // The error_code overload reports a failed file query as false instead of throwing.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            Log::Error("Terrain material \"" + name + "\" not found: no " + file.string());
        } else {
            std::vector<LoadProblem> problems;
            material = ReadFile(file, name, problems);
            for (const LoadProblem& p : problems) {
                Log::Error(p.Text());
            }
        }
    }
    // Failures are stored too, so a bad name is logged and looked up on disk once per cache, not
    // at every request. A file added or corrected later is not seen while that entry stands.
    cache.named.emplace(name, material);
    return material;
}

std::vector<LoadProblem> TerrainMaterialLibrary::CheckDir(const std::filesystem::path& dir) {
    std::vector<LoadProblem> problems;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        return problems;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no set order; sorting keeps the problem list the same from run to
    // run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        ReadFile(file, file.stem().string(), problems);
    }
    return problems;
}

const TerrainMaterial* TerrainMaterialHandle::Get() const {
    if (!m_resolved) {
        // Set before the lookup and whatever its result, so a null answer is also final for this
        // handle. An empty name gives null without asking the library.
        m_resolved = true;
        if (!m_name.empty()) {
            m_material = TerrainMaterialLibrary::Get(m_name);
        }
    }
    return m_material.get();
}

bool FieldCodec<TerrainMaterialHandle>::Read(const Json& j, TerrainMaterialHandle& out, ReadContext& ctx) {
    if (j.is_null()) {
        out = {};
        return true;
    }
    if (!j.is_string()) {
        return ctx.Fail("expected a terrain material's name");
    }
    std::string name = j.get<std::string>();
    if (!name.empty() && !PlainName(name)) {
        return ctx.Fail("terrain material \"" + name + "\" is not a plain name");
    }
    // Without a running engine there is no data folder to check against, so any plain name is
    // accepted.
    if (!name.empty() && Engine::CurrentOrNull() != nullptr) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(TerrainsDir() / (name + ".json"), ec)) {
            return ctx.Fail("unknown terrain material \"" + name + "\" (no terrains/" + name + ".json)");
        }
    }
    // Assigning a fresh handle also drops the material resolved for the old name.
    out = TerrainMaterialHandle(std::move(name));
    return true;
}

} // namespace varo
