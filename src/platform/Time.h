#pragma once

#include <cstdint>

namespace varo {

// Frame timing. Scaled times follow the time scale; unscaled ones do not. Inside a physics step
// `deltaTime` reads the fixed step, as the step's own duration.
struct Time {
    float deltaTime = 0.0f;          // scaled duration of this frame (or of this physics step)
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;    // the physics step, in scaled seconds
    float maximumDeltaTime = 1.0f / 3.0f; // longer frames are cut so physics cannot spiral
    double time = 0.0;               // scaled game time since start
    double unscaledTime = 0.0;
    double fixedTime = 0.0;          // game time of the last physics step
    std::int64_t frameCount = 0;
    bool inPhysicsStep = false;

    static Time& Get();              // the current engine's time
    static float Delta() { return Get().deltaTime; }
    static float Now() { return static_cast<float>(Get().time); }
};

} // namespace varo
