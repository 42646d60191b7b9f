/*
 * Chooses between the save tool, the data check and a play run, and turns the outcome into the
 * exit code. RunGame finds the data folder, fills in defaults, builds the engine, runs the start
 * steps, loads the first scene and then loops over frames. Finish steps, Quit() and the summary
 * follow in that order. Code 2 stands for a bad command line or missing data in this file, 1 for
 * problems met while checking or running.
 */
#include "main/AppSetup.h"
#include "main/CommandLine.h"
#include "main/DataCheck.h"
#include "main/SaveTool.h"
#include "platform/DataPaths.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Scene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace varo;

namespace {

// A plain `varo` opens on the splash screen, entered through the root scene like any scene.
constexpr const char* kFirstLevel = "SplashScreen";
// A run that fell back to headless for want of a display has no window to close: it stops.
constexpr long kFramesWithoutDisplay = 600;

// Looks only at the environment and opens nothing. A variable that is set but empty counts as
// absent.
bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

int RunCheck(const CommandLine& cl, const std::filesystem::path& exe) {
    // A folder given for the check is taken as it stands, without a search, so the test below also
    // catches a path that is not a folder.
    auto dir =
        cl.checkDir ? std::optional<std::filesystem::path>(*cl.checkDir) : FindDataDir(exe, std::nullopt);
    if (!dir || !std::filesystem::is_directory(*dir)) {
        std::fprintf(stderr, "varo check: no data folder %s\n", cl.checkDir ? cl.checkDir->c_str() : "found");
        return 2;
    }
    Log::SetEcho(false);
    std::vector<std::string> problems = CheckDataDir(*dir);
    std::string solutionsNote;
    const auto solutionsDir =
        cl.solutionsDir ? std::optional<std::filesystem::path>(*cl.solutionsDir) : std::nullopt;
    // CheckSolutions fills solutionsNote through its reference parameter, so the note can be
    // printed only after this call.
    for (std::string& line : CheckSolutions(*dir, solutionsDir, solutionsNote)) {
        problems.push_back(std::move(line));
    }
    std::printf("varo check: %s\n", solutionsNote.c_str());
    for (const auto& line : problems) {
        std::printf("%s\n", line.c_str());
    }
    std::printf("varo check: %s: %zu problem%s\n", dir->string().c_str(), problems.size(),
                problems.size() == 1 ? "" : "s");
    return problems.empty() ? 0 : 1;
}

// The start-up defaults of a play run: the splash screen without --scene (when the data has it),
// and a bounded run when headless only because no display was found.
CommandLine WithStartDefaults(CommandLine cl, const std::filesystem::path& dataDir, bool hasDisplay) {
    // Without the splash scene file the scene stays unset, and RunGame falls back to the first
    // entry of the build list.
    if (!cl.scene &&
        std::filesystem::is_regular_file(dataDir / "scenes" / (std::string(kFirstLevel) + ".json"))) {
        cl.scene = kFirstLevel;
    }
    // A run that asked for headless itself skips this block and gets no frame limit here.
    if (!cl.headless && !hasDisplay) {
        cl.headless = true;
        // A frame count or an input file given by the user keeps the default limit out. With an
        // input file alone, the message below names no length.
        if (!cl.frames && !cl.inputFile) {
            cl.frames = kFramesWithoutDisplay;
        }
        const std::string length = cl.frames ? " for " + std::to_string(*cl.frames) + " frames" : "";
        std::fprintf(stderr, "varo: no display found, running headless%s\n", length.c_str());
    }
    return cl;
}

int RunGame(const CommandLine& given, const std::filesystem::path& exe) {
    auto dir =
        FindDataDir(exe, given.dataDir ? std::optional<std::filesystem::path>(*given.dataDir) : std::nullopt);
    if (!dir) {
        std::fprintf(stderr, "varo: no data folder found (use --data DIR)\n");
        return 2;
    }
    // The defaults depend on which scene files exist, so the data folder must be known first.
    const CommandLine cl = WithStartDefaults(given, *dir, HasDisplay());
    EngineConfig config;
    config.dataDir = *dir;
    config.headless = cl.headless;
    Engine engine(config);
    AppContext app{engine, cl, config.headless, 0, std::nullopt};
    AppSetup::RunStart(app);
    // A start step reports failure through exitCode; an unknown language, for one, sets 2. The run
    // then ends before a scene is loaded, without finish steps or Quit().
    if (app.exitCode != 0) {
        return app.exitCode;
    }

    // A scene named on the command line must exist even when a start step has chosen another one
    // to open first.
    if (cl.scene && !std::filesystem::is_regular_file(config.dataDir / "scenes" / (*cl.scene + ".json"))) {
        std::fprintf(stderr, "varo: no scene \"%s\" in %s\n", cl.scene->c_str(),
                     (config.dataDir / "scenes").c_str());
        return 2;
    }
    // A start step's choice wins over the command line or splash scene, and the build list comes
    // last.
    std::string sceneName = app.firstScene.value_or(cl.scene.value_or(""));
    if (sceneName.empty()) {
        if (engine.Scenes().BuildList().empty()) {
            std::fprintf(stderr, "varo: the build list is empty and no --scene was given\n");
            return 2;
        }
        sceneName = engine.Scenes().BuildList().front();
    }
    if (engine.Scenes().LoadSceneNow(sceneName) == nullptr) {
        return 1;
    }
    // A negative count means no limit, while 0 runs no frame at all.
    const long frames = cl.frames.value_or(-1);
    long ran = 0;
    // Windowed runs advance by real time; headless runs by the fixed frame time.
    auto last = std::chrono::steady_clock::now();
    // With a limit of 3, frames run while `ran` is 0, 1 and 2; a quit request ends the loop
    // sooner.
    while ((frames < 0 || ran < frames) && !engine.QuitRequested()) {
        const auto now = std::chrono::steady_clock::now();
        const float real = std::chrono::duration<float>(now - last).count();
        last = now;
        engine.Frame(config.headless ? -1.0f : real);
        ++ran;
    }
    // The screenshot and the trace line are finish steps that look at the finished run, so they
    // come before Quit().
    AppSetup::RunFinish(app);
    // Quitting writes the saves: their errors count in the summary and the exit code.
    engine.Quit();
    std::size_t objects = 0;
    for (std::size_t i = 0; i < engine.Scenes().SceneCount(); ++i) {
        objects += engine.Scenes().SceneAt(i)->ObjectCount();
    }
    Scene* active = engine.Scenes().ActiveScene();
    std::printf("varo: scene %s, %ld frames, %zu objects, %zu errors logged\n",
                active ? active->Name().c_str() : "(none)", ran, objects, Log::ErrorCount());
    // A code set by a finish step is kept; logged errors only turn a 0 into 1.
    if (app.exitCode == 0 && Log::ErrorCount() > 0) {
        return 1; // a run that logged errors did not go well, whatever it printed
    }
    return app.exitCode;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Handled ahead of CommandLine::Parse, so the words after "save" are read by the save tool
    // alone.
    if (!args.empty() && args[0] == "save") {
        return RunSaveTool(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    const CommandLine cl = CommandLine::Parse(args);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "varo: %s\n", cl.error.c_str());
        return 2;
    }
    switch (cl.mode) {
    case CommandLine::Mode::Help:
        std::printf("%s", CommandLine::HelpText());
        return 0;
    case CommandLine::Mode::Check:
        return RunCheck(cl, argv[0]);
    case CommandLine::Mode::Play:
        break;
    }
    return RunGame(cl, argv[0]);
}
