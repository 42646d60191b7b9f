#pragma once

#include <SDL.h>

#include <functional>

#include "platform/EngineModule.h"

namespace varo {

// One owner of the SDL event queue: the window, the input devices and the application all
// listen here instead of polling SDL themselves (an event polled by one would be lost to the others).
class SdlEvents {
public:
    using Listener = std::function<void(const SDL_Event&)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
    // Polls every pending event and hands each to every listener; a quit request asks the
    // current engine to stop. Does nothing until SDL's event system is initialised.
    static void Pump();
};

// Frame step 1: pumps the SDL events before any other module polls its state. Add it first.
class SdlEventModule : public EngineModule {
public:
    void PollInput(Engine& engine) override;
};

} // namespace varo
