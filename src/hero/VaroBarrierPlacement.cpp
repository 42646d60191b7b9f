/*
 * Finds the ground point for a new barrier with line casts around the hero. Two forward casts, at
 * his own height and at foot height, look for a wall; a downward cast then looks for ground at the
 * resulting x. If there is none, a cast back towards the hero finds the pit's side and one more
 * cast finds the top of its edge. The forward and downward casts also break barriers they cross,
 * so a search has effects even when it gives no spot.
 */
#include "hero/VaroBarrierPlacement.h"

#include "framework/VaroUtils.h"
#include "hero/VaroBareer.h"
#include "platform/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

#include <cmath>

namespace varo {

RaycastHit BareerRaycast(Vec2 from, Vec2 to, bool ascend) {
    RaycastHit kept;
    for (const RaycastHit& hit : Physics::LinecastAll(from, to)) {
        SceneObject& object = hit.collider->Object();
        if (VaroUtils::IsBarrier(&object)) {
            if (VaroBareer* barrier = object.GetComponent<VaroBareer>()) {
                // Full life as damage takes the barrier to zero or below whatever it has already
                // lost: 5 full with 2 left gives -3, and Damage goes on to Kill.
                barrier->Damage(barrier->LifePoints);
            }
            continue;
        }
        if (object.Tag() != "ground") {
            continue;
        }
        if (!kept || (ascend ? hit.distance < kept.distance : hit.distance > kept.distance)) {
            kept = hit;
        }
    }
    return kept;
}

std::optional<BarrierSpot> FindBarrierSpot(Vec2 hero, int frontSign, float distanceDetection,
                                           float characterHeight, float footHeight) {
    const auto s = static_cast<float>(frontSign);
    const float x = hero.x;
    const float y = hero.y;
    const float reachX = x + s * (distanceDetection - 0.2f);
    const RaycastHit chest = BareerRaycast({x, y}, {reachX, y}, true);
    const RaycastHit feet =
        BareerRaycast({x, y - characterHeight}, {x + s * distanceDetection, y - characterHeight}, true);
    RaycastHit obstacle;
    if (chest && feet) {
        obstacle = chest.distance < feet.distance ? chest : feet;
    } else if (chest) {
        obstacle = chest;
    } else if (feet) {
        obstacle = feet;
    }
    // Signed in world x. With the hero at 0 facing right and distanceDetection 2, reachX is 1.8; a
    // wall at 1.5 gives offset 0.3 and atX 1.5. Facing left, a wall at -1.5 gives -0.3 and atX
    // -1.5.
    float offset = obstacle ? reachX - obstacle.point.x : 0.0f;
    const float atX = reachX - offset;
    const float footY = y - characterHeight - footHeight;

    const RaycastHit down = BareerRaycast({atX, y}, {atX, footY}, false);
    if (down) {
        if (VaroUtils::IsBarrier(&down.collider->Object())) {
            return std::nullopt;
        }
        return BarrierSpot{offset, down.point};
    }
    // A pit at the spot: stand on its near edge instead.
    const int ground = VaroUtils::GetGroundLayerMask();
    const RaycastHit back = Physics::Linecast({atX, footY}, {x, footY}, ground, TriggerQuery::Ignore);
    if (!back) {
        return std::nullopt;
    }
    // A small step past the pit's side, towards the hero, so that the next cast comes down on the
    // ledge and not along its face. Facing right with the side at 1.2, edgeX is 1.15.
    const float edgeX = back.point.x - s * 0.05f;
    const RaycastHit edge =
        Physics::Linecast({edgeX, y}, {edgeX, back.point.y}, ground, TriggerQuery::Ignore);
    if (!edge || VaroUtils::IsBarrier(&edge.collider->Object())) {
        return std::nullopt;
    }
    // Measured again from the ledge: with reachX 1.8 and the edge at 1.15, the barrier goes back
    // by 0.65.
    offset = reachX - edge.point.x;
    return BarrierSpot{offset, edge.point};
}

} // namespace varo
