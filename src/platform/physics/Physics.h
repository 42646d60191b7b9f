#pragma once

#include "platform/physics/PhysicsTypes.h"

#include <limits>
#include <vector>

namespace varo {

// Queries of the 2D world, with layer masks. Each sees the scene as it is at the call: objects
// and colliders moved or changed since the last physics step included.
//
// What they report, chosen for the game's uses:
// - Ray and line casts report the colliders they enter. A collider that contains the start point
//   is not reported: casts start inside their caster's own body (an enemy's sight and landing
//   rays, the hero's wall rays) and must find what lies beyond it. "All" casts list every
//   collider hit once, nearest first (ties: older collider first).
// - Overlaps report every collider whose shape overlaps or touches the query shape, including
//   one that contains it (the hero's ground test skips his own colliders itself). "First"
//   answers are the oldest such collider; "All" lists them oldest first.
// - Triggers are reported by both, unless `triggers` is TriggerQuery::Ignore: the game's
//   triggers sit on layers that its masks leave out, and a cast through all layers that must
//   skip them (the enemies' line cast that ignores triggers) says so.
class Physics {
public:
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    // Casts longer than this are cut (Box2D needs finite segments).
    static constexpr float kMaxCastDistance = 100000.0f;

    static RaycastHit Raycast(Vec2 origin, Vec2 direction, float distance = kUnlimited,
                              int layerMask = kAllLayers, TriggerQuery triggers = TriggerQuery::Include);
    static std::vector<RaycastHit> RaycastAll(Vec2 origin, Vec2 direction, float distance = kUnlimited,
                                              int layerMask = kAllLayers,
                                              TriggerQuery triggers = TriggerQuery::Include);
    static RaycastHit Linecast(Vec2 start, Vec2 end, int layerMask = kAllLayers,
                               TriggerQuery triggers = TriggerQuery::Include);
    static std::vector<RaycastHit> LinecastAll(Vec2 start, Vec2 end, int layerMask = kAllLayers,
                                               TriggerQuery triggers = TriggerQuery::Include);

    static Collider* OverlapPoint(Vec2 point, int layerMask = kAllLayers,
                                  TriggerQuery triggers = TriggerQuery::Include);
    static std::vector<Collider*> OverlapPointAll(Vec2 point, int layerMask = kAllLayers,
                                                  TriggerQuery triggers = TriggerQuery::Include);
    static Collider* OverlapCircle(Vec2 center, float radius, int layerMask = kAllLayers,
                                   TriggerQuery triggers = TriggerQuery::Include);
    static std::vector<Collider*> OverlapCircleAll(Vec2 center, float radius, int layerMask = kAllLayers,
                                                   TriggerQuery triggers = TriggerQuery::Include);
    // `angle` in degrees about z.
    static Collider* OverlapBox(Vec2 center, Vec2 size, float angle, int layerMask = kAllLayers,
                                TriggerQuery triggers = TriggerQuery::Include);
    static std::vector<Collider*> OverlapBoxAll(Vec2 center, Vec2 size, float angle,
                                                int layerMask = kAllLayers,
                                                TriggerQuery triggers = TriggerQuery::Include);
    static Collider* OverlapCapsule(Vec2 center, Vec2 size, CapsuleDirection direction, float angle,
                                    int layerMask = kAllLayers,
                                    TriggerQuery triggers = TriggerQuery::Include);
    static std::vector<Collider*> OverlapCapsuleAll(Vec2 center, Vec2 size, CapsuleDirection direction,
                                                    float angle, int layerMask = kAllLayers,
                                                    TriggerQuery triggers = TriggerQuery::Include);

    static Vec2 Gravity();
    static void SetGravity(Vec2 gravity);
};

} // namespace varo
