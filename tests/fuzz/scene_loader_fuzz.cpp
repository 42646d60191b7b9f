// Feeds arbitrary text to the scene loader as a scene file, as the validator reads one: the tree
// is built and its references resolved, nothing runs. Whatever the text, a bad file must come back
// as problems, never as a crash, and every problem must name its file.
#include "fuzz/FuzzEngine.h"
#include "platform/JsonReader.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varo::fuzz::FuzzEngine();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Through the game's own reader, so its limits are fuzzed too.
    varo::JsonReadError error;
    const std::optional<varo::Json> doc = varo::ParseJson(text, error);
    if (!doc) {
        return 0;
    }
    std::vector<varo::LoadProblem> problems;
    varo::Scene scratch("Fuzz", -1);
    varo::SceneLoader::BuildScene(*doc, "Fuzz.json", scratch, problems, false);
    scratch.DestroyAll();
    for (const varo::LoadProblem& p : problems) {
        if (p.file.empty()) {
            std::abort();
        }
    }
    return 0;
}
