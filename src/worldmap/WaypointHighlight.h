#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

namespace varo {

class VaroWaypointScript;

// The glow under the waypoint to play next: on a child of a waypoint, it shows while that
// waypoint is open and not yet completed, and pulses so the player's eye finds it.
class WaypointHighlight : public Component {
public:
    float pulseSpeed = 3.0f;   // radians per second
    float pulseAmount = 0.15f; // fraction of the size

    void OnCreate() override;
    void OnFrame() override;

private:
    Ref<VaroWaypointScript> m_waypoint;
    float m_baseScale = 1.0f;
};

} // namespace varo
