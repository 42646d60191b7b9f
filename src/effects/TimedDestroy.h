#pragma once

#include "platform/Component.h"

namespace varo {

// Destroys its object `lifetime` seconds after its first frame (never when negative).
class TimedDestroy : public Component {
public:
    float lifetime = 2.0f;
    void OnFirstFrame() override;
};

} // namespace varo
