#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "main/CommandLine.h"

namespace varo {

class Engine;

// What the app's subsystems see while the `varo` executable starts and stops.
struct AppContext {
    Engine& engine;
    const CommandLine& commandLine;
    bool headless;      // no window: off-screen rendering, silent audio, scripted or no input
    int exitCode = 0;   // a setup or finish step may set a failure code
    // A start step may choose the scene loaded first (else --scene, else the build list's first).
    std::optional<std::string> firstScene;
};

// Subsystems plug into the executable from their own file under src/main/:
//   static const bool kRegistered = AppSetup::OnStart(100, [](AppContext& app) { ... });
// Start steps run, in order, after the engine exists and before the first scene loads; finish
// steps run after the last frame (a screenshot, a recording).
class AppSetup {
public:
    using Step = std::function<void(AppContext&)>;
    static bool OnStart(int order, Step step);
    static bool OnFinish(int order, Step step);
    static void RunStart(AppContext& app);
    static void RunFinish(AppContext& app);
};

} // namespace varo
