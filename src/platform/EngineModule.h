#pragma once

namespace varo {

class Engine;

// A service that plugs into the frame (input, physics, rendering, audio). Modules run in the
// order they were added.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Step 1: poll the input source into this frame's state.
    virtual void PollInput(Engine& /*engine*/) {}
    // Step 3, once per physics step after every OnPhysicsStep: simulate and send contact events.
    virtual void StepPhysics(Engine& /*engine*/, float /*step*/) {}
    // Step 7: draw the cameras, then the canvases, then the immediate-mode pass.
    virtual void Render(Engine& /*engine*/) {}
    // After the destruction queue, when the frame is complete.
    virtual void EndFrame(Engine& /*engine*/) {}
    // Before the engine tears its scenes down.
    virtual void Shutdown(Engine& /*engine*/) {}
};

} // namespace varo
