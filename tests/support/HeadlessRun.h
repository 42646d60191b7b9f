#pragma once

#include "platform/Engine.h"
#include "platform/audio/AudioDevice.h"
#include "platform/input/InputModule.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderModule.h"

#include <memory>

namespace varo::test {

// The modules of `varo --headless` without a screenshot: input, an off-screen 1280 x 720 renderer
// that draws nothing (the interface still lays out), silent audio. Returns the input module, which
// the caller plays a timeline on.
inline InputModule& AddHeadlessRunModules(Engine& engine) {
    InputModule& input = engine.AddModule(std::make_unique<InputModule>());
    RenderModule& render =
        engine.AddModule(std::make_unique<RenderModule>(std::make_unique<OffscreenBackend>(1280, 720)));
    render.SetWorldDrawn(false);
    render.SetInterfaceDrawn(false);
    engine.AddModule(std::make_unique<AudioModule>(std::make_unique<SilentAudioDevice>()));
    return input;
}

} // namespace varo::test
