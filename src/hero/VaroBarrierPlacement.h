#pragma once

#include "platform/Math.h"
#include "platform/physics/PhysicsTypes.h"

#include <optional>

namespace varo {

// Where a new barrier stands, found by the hero's forward and downward casts. `offset` is how
// far back from the template's place the barrier goes (0 with nothing ahead); `point` is the
// ground point it stands on.
struct BarrierSpot {
    float offset = 0.0f;
    Vec2 point{};
};

// A line cast against every collider. Barriers met on the way are broken (damaged by their own
// life points), so a new barrier sweeps old ones away; of the hits on colliders tagged "ground"
// the nearest (ascend) or farthest is kept.
RaycastHit BareerRaycast(Vec2 from, Vec2 to, bool ascend);

// The hero at `hero` facing `frontSign` (+1 right, -1 left): a wall ahead within
// `distanceDetection` pulls the barrier back against it; a pit ahead puts it on the pit's near
// edge; a barrier already standing there (or no ground at all) gives none.
std::optional<BarrierSpot> FindBarrierSpot(Vec2 hero, int frontSign, float distanceDetection,
                                           float characterHeight, float footHeight);

} // namespace varo
