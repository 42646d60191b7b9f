#include "main/AppSetup.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/audio/AudioDevice.h"

#include <memory>
#include <string>

namespace varo {

namespace {

// Windowed runs play through SDL; headless runs, and machines where no device opens, are silent
// (the game sees the same playback states either way).
const bool kRegistered = AppSetup::OnStart(20, [](AppContext& app) {
    std::unique_ptr<AudioDevice> device;
    if (!app.headless) {
        std::string error;
        device = SdlAudioDevice::Open(&error);
        if (!device) {
            Log::Info("Audio: " + error + "; playing silently");
        }
    }
    if (!device) {
        device = std::make_unique<SilentAudioDevice>();
    }
    app.engine.AddModule(std::make_unique<AudioModule>(std::move(device)));
});

} // namespace

} // namespace varo
