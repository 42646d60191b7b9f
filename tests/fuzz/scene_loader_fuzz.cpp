// Feeds arbitrary text to the scene loader as a scene file, as the validator reads one: the tree
// is built and its references resolved, nothing runs. Whatever the text, a bad file must come back
// as problems, never as a crash, and every problem must name its file.
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// One engine for the whole run: templates, layers and component types come from the shipped data.
varo::Engine& FuzzEngine() {
    static varo::Engine* engine = [] {
        varo::Log::SetQuiet(true);
        varo::Log::SetEcho(false);
        varo::EngineConfig config;
        config.dataDir = VARO_SOURCE_DATA_DIR;
        return new varo::Engine(config);
    }();
    return *engine;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const varo::Json doc = varo::Json::parse(text, nullptr, false, true);
    if (doc.is_discarded()) {
        return 0;
    }
    std::vector<varo::LoadProblem> problems;
    varo::Scene scratch("Fuzz", -1);
    varo::SceneLoader::BuildScene(doc, "Fuzz.json", scratch, problems, false);
    scratch.DestroyAll();
    for (const varo::LoadProblem& p : problems) {
        if (p.file.empty()) {
            std::abort();
        }
    }
    return 0;
}
