/*
 * Finds the levels of a build list that lack a recorded solution. A scene counts as a level by its
 * content, a board or end-of-level component anywhere in its JSON, not by its name.
 * SolutionsFolderFor derives the folder that LevelsWithoutSolution can be given to search.
 */
#include "boards/LevelScenes.h"

#include "platform/JsonReader.h"

namespace varo {

namespace {

// Searches depth first and stops at the first match. An object whose type does not match is still
// searched, so a component nested at any depth is found.
bool HoldsLevelComponent(const Json& j) {
    if (j.is_object()) {
        // The string check must come before get_ref, which throws when the value has another type.
        if (const auto type = j.find("type"); type != j.end() && type->is_string()) {
            const std::string& name = type->get_ref<const std::string&>();
            if (name == "VaroBoard" || name == "VaroEndLevel") {
                return true;
            }
        }
        for (const auto& [key, value] : j.items()) {
            if (HoldsLevelComponent(value)) {
                return true;
            }
        }
    } else if (j.is_array()) {
        for (const Json& value : j) {
            if (HoldsLevelComponent(value)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool IsLevelScene(const Json& sceneDoc) {
    return HoldsLevelComponent(sceneDoc);
}

// For "game/data/" the result is "game/tests/data/solutions". It is empty when "game/tests" is not
// a directory; the solutions folder itself is not checked.
std::filesystem::path SolutionsFolderFor(const std::filesystem::path& dataDir) {
    std::filesystem::path data = dataDir.lexically_normal();
    if (!data.has_filename()) {
        data = data.parent_path(); // "data/" names the same folder as "data"
    }
    const std::filesystem::path tests = data.parent_path() / "tests";
    std::error_code ec;
    return std::filesystem::is_directory(tests, ec) ? tests / "data" / "solutions" : std::filesystem::path();
}

std::vector<std::string> LevelsWithoutSolution(const std::filesystem::path& dataDir,
                                               const std::vector<std::string>& buildList,
                                               const std::filesystem::path& solutionsDir) {
    std::vector<std::string> problems;
    for (const std::string& name : buildList) {
        const std::filesystem::path scene = dataDir / "scenes" / (name + ".json");
        std::string error;
        const std::optional<Json> doc = ReadJsonFile(scene, error);
        // A scene that cannot be read is reported by the scene check already.
        if (!doc || !IsLevelScene(*doc)) {
            continue;
        }
        std::error_code ec;
        const std::filesystem::path solution = solutionsDir / (name + ".json");
        // A directory of that name or a failed query counts as a missing solution too. Problems
        // come out in build-list order.
        if (!std::filesystem::is_regular_file(solution, ec)) {
            problems.push_back("level " + name + " has no recorded solution " + solution.string());
        }
    }
    return problems;
}

} // namespace varo
