/*
 * Takes the waypoint from the parent object once, at creation, then each frame switches the
 * renderers on its own object by that waypoint's state and, while they show, scales the object
 * along a sine wave.
 */
#include "worldmap/WaypointHighlight.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Renderer.h"
#include "worldmap/VaroWaypointScript.h"

#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(WaypointHighlight) {
    type.Field("pulseSpeed", &WaypointHighlight::pulseSpeed)
        .Field("pulseAmount", &WaypointHighlight::pulseAmount);
}

void WaypointHighlight::OnCreate() {
    SceneObject* parent = Object().Parent();
    m_waypoint.Reset(parent != nullptr ? parent->GetComponent<VaroWaypointScript>() : nullptr);
    // The pulse is computed from this stored size, so the scale written each frame does not build
    // on the previous one.
    m_baseScale = Object().GetTransform().LocalScale().x;
}

void WaypointHighlight::OnFrame() {
    const VaroWaypointScript* waypoint = m_waypoint.Get();
    const bool shown = waypoint != nullptr && !waypoint->IsLocked() && !waypoint->IsComplet();
    for (Renderer* renderer : Object().GetComponents<Renderer>()) {
        renderer->SetEnabled(shown);
    }
    if (shown) {
        // With the default amount of 0.15 the scale swings between 0.85 and 1.15 of the base size.
        const float s = m_baseScale * (1.0f + pulseAmount * std::sin(Time::Now() * pulseSpeed));
        Object().GetTransform().SetLocalScale({s, s, s});
    }
}

} // namespace varo
