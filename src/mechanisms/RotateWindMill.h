#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace varo {

class VaroWind;

// A windmill's sails: they turn about the view axis by `rotationSpeed` degrees per second. Given
// a wind zone they turn with it, at that speed times the zone's current strength, so they slow
// down in a lull and stand still in the calm. Decoration only: pauses and retries leave it be.
class rotateWindMill : public Component {
public:
    float rotationSpeed = 1.0f;
    Ref<VaroWind> wind; // optional

    // Degrees per second this frame.
    float CurrentSpeed() const;
    void OnFrame() override;
};

} // namespace varo
