// Rendering for the `varo` executable: a window when a display exists, else the off-screen
// surface; the screenshot of the last frame when --screenshot asks for one.
#include "main/AppSetup.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ScreenCapture.h"
#include "platform/SdlEvents.h"
#include "platform/render/Display.h"
#include "platform/render/ImageFile.h"
#include "platform/render/RenderModule.h"
#include "platform/render/WindowBackend.h"

#include <cstdio>
#include <memory>
#include <string>

namespace varo {
namespace {

constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;

std::unique_ptr<RenderBackend> MakeBackend(bool headless) {
    if (!headless) {
        std::string error;
        if (auto window = WindowBackend::Create("Varo", kWindowWidth, kWindowHeight, &error)) {
            return window;
        }
        Log::Warning("No window (" + error + "); drawing off-screen");
    }
    return std::make_unique<OffscreenBackend>(kWindowWidth, kWindowHeight);
}

const bool kStart = AppSetup::OnStart(10, [](AppContext& app) {
    if (!app.headless && app.engine.GetModule<SdlEventModule>() == nullptr) {
        app.engine.AddModule(std::make_unique<SdlEventModule>());
    }
    auto backend = MakeBackend(app.headless);
    const bool window = backend->HasWindow();
    RenderModule& render = app.engine.AddModule(std::make_unique<RenderModule>(std::move(backend)));
    // Nobody sees the frames of an off-screen run without --screenshot: nothing is drawn;
    // interfaces still lay out and answer the pointer (their event system does both).
    if (!window && !app.commandLine.screenshot) {
        render.SetWorldDrawn(false);
        render.SetInterfaceDrawn(false);
    }
    if (window) {
        Display::SetVSyncCount(1);
        Display::SetTargetFrameRate(60);
    }
    Log::Info(std::string("Rendering to ") + (window ? "a window" : "an off-screen surface") + " of " +
              std::to_string(Display::Width()) + " x " + std::to_string(Display::Height()));
});

const bool kFinish = AppSetup::OnFinish(10, [](AppContext& app) {
    if (!app.commandLine.screenshot) {
        return;
    }
    const std::string& file = *app.commandLine.screenshot;
    if (!ScreenCapture::Capture(file)) {
        app.exitCode = 1;
        return;
    }
    // Read the file back, so what is reported is what was written.
    std::string error;
    const auto image = LoadPng(file, &error);
    if (!image) {
        Log::Error(error);
        app.exitCode = 1;
        return;
    }
    const ImageStats stats = MeasureImage(*image);
    std::printf("varo: screenshot %s: %d x %d, %d colours, %.1f%% of pixels differ from the commonest, %s\n",
                file.c_str(), stats.width, stats.height, stats.distinctColours,
                static_cast<double>(stats.otherThanCommonest) * 100.0,
                Display::HasWindow() ? "window" : "off-screen");
});

} // namespace
} // namespace varo
