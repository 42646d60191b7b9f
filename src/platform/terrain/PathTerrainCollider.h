#pragma once

#include "platform/physics/Collider.h"

namespace varo {

class PathTerrain;

// Makes the PathTerrain on its object solid along its path: a body's triangles, or, for an open
// path, a band `thickness` units deep under each edge. It follows the path as built when it
// was first placed and at each PathTerrain::RebuildCollider.
class PathTerrainCollider : public Collider {
public:
    float thickness = 0.25f;

    void Rebuild();

protected:
    void BuildShapes(const Affine2& map, ShapeList& out) const override;
    ShapeParams GetShapeParams() const override;

private:
    float m_revision = 0.0f;
};

} // namespace varo
