#pragma once

#include "platform/Component.h"

namespace varo {

// A pause key for development scenes: P (on release) freezes and unfreezes game time. While it
// exists it holds the time scale every frame, over any other change.
class Pauser : public Component {
public:
    bool paused = false;

    void OnFrame() override;
};

} // namespace varo
