/*
 * Answers questions about an object's facing, body box and mirrored points, keeping no state.
 */
#include "enemies/EnemyParts.h"

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/physics/ShapeColliders.h"

namespace varo::EnemyParts {

float FacingSign(const Transform& a_transform) {
    return a_transform.LocalScale().x > 0.0f ? 1.0f : -1.0f;
}

BoxCollider* SolidBox(const SceneObject& a_object) {
    for (BoxCollider* box : a_object.GetComponents<BoxCollider>()) {
        if (!box->isTrigger) {
            return box;
        }
    }
    return nullptr;
}

// For an unrotated enemy of scale 1 at x = 10, a point at x = 12 is local 2, becomes -2 and
// returns as 8.
Vec2 MirroredPoint(const Transform& a_enemy, Vec3 a_world) {
    Vec3 local = a_enemy.InverseTransformPoint(a_world);
    local.x = -local.x;
    const Vec3 world = a_enemy.TransformPoint(local);
    return {world.x, world.y};
}

} // namespace varo::EnemyParts
