#pragma once

#include "platform/Component.h"
#include "platform/audio/AudioClip.h"

namespace varo {

// The input demo's hero: moves its object by the "Horizontal" and "Vertical" axes and plays
// `jumpSound` (on the AudioSource of its object) each time "Jump" goes down.
class InputDemoMover : public Component {
public:
    float speed = 3.0f; // units per second at full deflection
    ClipHandle jumpSound;
    int jumps = 0; // presses of "Jump" so far

    void OnFrame() override;
};

} // namespace varo
