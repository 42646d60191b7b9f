/*
 * Runs the data checks and gathers their findings as lines of text. CheckDataDir starts an engine
 * on the folder while capturing its log, then passes the scenes, templates, terrains, animators,
 * build list and translations to their own checkers, and ends with the input map and the sounds.
 * CheckSolutions is separate: it starts its own engine just to get the build list and compares
 * that with the recorded solutions.
 */
#include "main/DataCheck.h"

#include "boards/LevelScenes.h"
#include "localisation/TranslationCheck.h"
#include "platform/Engine.h"
#include "platform/JsonReader.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/input/InputMap.h"
#include "platform/render/Sprite.h"
#include "platform/terrain/TerrainMaterial.h"
#include "worldmap/WaypointGraphCheck.h"

#include <algorithm>
#include <initializer_list>
#include <set>

namespace varo {

namespace {
// A missing folder gives an empty list rather than an error. The extension includes its dot and
// must match exactly, and the result is sorted so that reports keep a steady order.
std::vector<std::filesystem::path> FilesWith(const std::filesystem::path& dir,
                                             std::initializer_list<const char*> extensions) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        return files;
    }
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.is_regular_file() &&
            std::find(extensions.begin(), extensions.end(), entry.path().extension()) != extensions.end()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::filesystem::path> JsonFiles(const std::filesystem::path& dir) {
    return FilesWith(dir, {".json"});
}

// Every sprite of sprites/ (an image, a description, or both), read the way the game reads it.
void LoadEverySprite(const std::filesystem::path& dir) {
    std::set<std::string> names;
    for (const auto& file : FilesWith(dir, {".json", ".png"})) {
        // The set merges files that share a stem, so hero.png and hero.json lead to one load of
        // "hero".
        names.insert(file.stem().string());
    }
    for (const std::string& name : names) {
        // The result is not used; a sprite's trouble reaches the report through the error log that
        // CheckDataDir captures.
        SpriteLibrary::Get(name);
    }
}
} // namespace

std::vector<std::string> CheckDataDir(const std::filesystem::path& dataDir) {
    std::vector<std::string> lines;
    std::vector<LoadProblem> problems;
    {
        // The engine reads layers.json and build.json; its own errors are problems too.
        LogCapture capture;
        // The capture must exist before the engine, or errors logged while the engine is
        // constructed would be missed.
        Engine engine(EngineConfig{dataDir, true});
        LoadEverySprite(dataDir / "sprites");
        // The log is copied once, here, so it covers the engine's start and the sprites but not
        // the checks that follow.
        for (const std::string& text : capture.Texts(LogLevel::Error)) {
            lines.push_back(text);
        }
        for (const auto& file : JsonFiles(dataDir / "scenes")) {
            SceneLoader::CheckSceneFile(file, problems);
            std::string readError;
            // readError is dropped because CheckSceneFile has just been given the same file and
            // reports on it.
            if (const std::optional<Json> scene = ReadJsonFile(file, readError)) {
                for (std::string& loop : CheckWaypointGraph(*scene, file.string())) {
                    lines.push_back(std::move(loop));
                }
            }
        }
        for (const auto& file : JsonFiles(dataDir / "templates")) {
            SceneLoader::CheckTemplateFile(file, problems);
        }
        for (LoadProblem& problem : TerrainMaterialLibrary::CheckDir(dataDir / "terrains")) {
            problems.push_back(std::move(problem));
        }
        for (const auto& file : JsonFiles(dataDir / "animators")) {
            AnimatorController::CheckFile(file, problems);
        }
        for (const std::string& name : engine.Scenes().BuildList()) {
            if (!std::filesystem::is_regular_file(dataDir / "scenes" / (name + ".json"))) {
                problems.push_back({(dataDir / "build.json").string(), "", "scenes",
                                    "scene \"" + name + "\" has no file scenes/" + name + ".json"});
            }
        }
        // The returned vector lives until the loop ends, so its entries can be moved out.
        for (LoadProblem& p : CheckTranslations(dataDir)) {
            problems.push_back(std::move(p));
        }
        if (!std::filesystem::is_regular_file(dataDir / "build.json")) {
            problems.push_back({(dataDir / "build.json").string(), "", "", "missing build list"});
        }
    }
    // Structured problems are turned into text only now, so they come after the log errors and
    // waypoint lines and before the input and sound problems.
    for (const auto& p : problems) {
        lines.push_back(p.Text());
    }
    std::vector<std::string> inputProblems;
    InputMap::Load(dataDir / "input.json", inputProblems);
    lines.insert(lines.end(), inputProblems.begin(), inputProblems.end());
    for (const std::string& problem : AudioClipLibrary::Check(dataDir / "sounds")) {
        lines.push_back(problem);
    }
    return lines;
}

std::vector<std::string> CheckSolutions(const std::filesystem::path& dataDir,
                                        const std::optional<std::filesystem::path>& solutionsDir,
                                        std::string& note) {
    // A folder given by the caller wins over the default. An empty path means there is nowhere to
    // look, and the empty result then differs from a full pass only by the note.
    const std::filesystem::path folder = solutionsDir ? *solutionsDir : SolutionsFolderFor(dataDir);
    if (folder.empty()) {
        note = "no tests folder beside " + dataDir.string() + ": levels are not checked for solutions";
        return {};
    }
    note = "level solutions from " + folder.string();
    std::vector<std::string> buildList;
    {
        LogCapture quiet; // the build list's own problems are reported by CheckDataDir
        Engine engine(EngineConfig{dataDir, true});
        // The list is copied out because the engine is destroyed at the end of this block.
        buildList = engine.Scenes().BuildList();
    }
    return LevelsWithoutSolution(dataDir, buildList, folder);
}

} // namespace varo
