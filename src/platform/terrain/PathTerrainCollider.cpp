/*
 * Turns the outline of the PathTerrain on the same object into convex polygons for physics. A
 * closed path yields one polygon per triangle of its body, an open path one four-cornered band per
 * edge. Rebuild raises a revision number that is part of the shape parameters, so a changed
 * outline shows up there.
 */
#include "platform/terrain/PathTerrainCollider.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/terrain/PathTerrain.h"

namespace varo {

VARO_REGISTER_COMPONENT(PathTerrainCollider) {
    type.Base<Collider>().Field("thickness", &PathTerrainCollider::thickness);
}

void PathTerrainCollider::Rebuild() {
    m_revision += 1.0f;
    MarkShapeChanged();
}

void PathTerrainCollider::BuildShapes(const Affine2& map, ShapeList& out) const {
    const PathTerrain* terrain = Object().GetComponent<PathTerrain>();
    if (terrain == nullptr) {
        return;
    }
    // Read once here; the triangle list below holds indices into this same outline, three per
    // triangle.
    const std::vector<Vec2>& outline = terrain->Outline();
    auto piece = [&](std::initializer_list<Vec2> corners) {
        ShapePrimitive p;
        p.kind = ShapePrimitive::Kind::Polygon;
        for (Vec2 c : corners) {
            p.points[static_cast<std::size_t>(p.count++)] = map.Apply(c + offset);
        }
        out.push_back(p);
    };
    if (terrain->path.closed) {
        const std::vector<int>& tris = terrain->Triangles();
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
            piece({outline[static_cast<std::size_t>(tris[t])], outline[static_cast<std::size_t>(tris[t + 1])],
                   outline[static_cast<std::size_t>(tris[t + 2])]});
        }
        return;
    }
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        const Vec2 a = outline[i];
        const Vec2 b = outline[i + 1];
        const Vec2 d = (b - a).Normalized();
        // Right of the direction of travel: an edge from (0,0) to (2,0) with thickness 0.25 gives
        // (0,-0.25), a band below it, while the same edge drawn right to left gets its band above.
        const Vec2 down = Vec2{d.y, -d.x} * thickness; // away from the side the path faces
        piece({a, a + down, b + down, b});
    }
}

Collider::ShapeParams PathTerrainCollider::GetShapeParams() const {
    return {m_revision, thickness, 0.0f, 0.0f, 0.0f, 0.0f};
}

} // namespace varo
