/*
 * Casts a ray from the main camera through the pointer, finds where it meets the z = 0 plane and
 * gives that point to the terrain, measured from the terrain's position.
 */
#include "effects/ProceduralInsert.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/terrain/PathTerrain.h"

#include <cmath>

namespace varo {

VARO_REGISTER_COMPONENT(ProceduralInsert) {
    type.Field("terrain", &ProceduralInsert::terrain);
}

std::optional<Vec2> ProceduralInsert::HitGround(const Ray3& ray) {
    if (std::fabs(ray.direction.z) < 1e-6f) {
        return std::nullopt;
    }
    // Solves origin.z + distance * direction.z = 0: an origin at z = -10 with direction.z = 0.5
    // gives 20. The check above keeps out a near-zero divisor; a negative result puts the plane
    // behind the origin.
    const float distance = -ray.origin.z / ray.direction.z;
    if (distance < 0.0f) {
        return std::nullopt;
    }
    return ray.GetPoint(distance).XY();
}

void ProceduralInsert::OnFrame() {
    PathTerrain* target = terrain.Get();
    Camera* camera = Camera::Main();
    if (target == nullptr || camera == nullptr || !Input::GetButtonDown("Fire1")) {
        return;
    }
    const std::optional<Vec2> hit = HitGround(camera->RayThroughScreen(Input::PointerPosition()));
    if (!hit) {
        return;
    }
    const Vec3 origin = target->GetTransform().Position();
    target->AddAutoPoint({hit->x - origin.x, hit->y - origin.y});
    target->Rebuild();
    target->RebuildCollider();
}

} // namespace varo
