#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <optional>

namespace varo {

class PathTerrain;
struct Ray3;
struct Vec2;

// A level-editing aid: each press of "Fire1" adds a point to `terrain` where the pointer meets
// the z = 0 plane, and rebuilds the terrain and its collider.
class ProceduralInsert : public Component {
public:
    Ref<PathTerrain> terrain;

    void OnFrame() override;
    // Where a ray meets the z = 0 plane, if it does (ahead of its origin).
    static std::optional<Vec2> HitGround(const Ray3& ray);
};

} // namespace varo
