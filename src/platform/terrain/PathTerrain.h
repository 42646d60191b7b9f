#pragma once

#include "platform/render/DrawContext.h"
#include "platform/render/Renderer.h"
#include "platform/terrain/TerrainMaterial.h"
#include "platform/terrain/TerrainPath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace varo {

// Ground drawn along a path (see TerrainPath): a closed path is a filled body with its fill
// texture tiled over it, and every edge gets a strip chosen by the way it faces (top, side,
// underside) with caps where one kind of edge gives way to another; an open path gets only
// its strips. A PathTerrainCollider on the same object makes it solid.
//
// Editing the path (or the material) takes effect at `Rebuild`; `RebuildCollider` makes the
// collider follow. A path that cannot be built logs why, once per build, and draws nothing.
class PathTerrain : public Renderer {
public:
    TerrainPath path;
    TerrainMaterialHandle terrainMaterial;
    Rgba color = Rgba::White();

    // Appends a point to the path.
    void AddPoint(Vec2 local);
    // Puts a point into the path where it changes it least: into the nearest edge of a closed
    // path, at the nearer end of an open one (beyond its ends) or into its nearest edge.
    void AddAutoPoint(Vec2 local);
    // Rebuilds the drawing from the path and the material; false (with the reason logged) when
    // the path cannot be drawn.
    bool Rebuild();
    // Makes the collider on this object follow the path as it is now.
    void RebuildCollider();

    const TerrainMaterialHandle& TerrainMaterialOf() const { return terrainMaterial; }
    // Swaps the look at run time; the path and the collider stay.
    void SetTerrainMaterial(TerrainMaterialHandle a_material);

    // The outline as built (rounded, anticlockwise for bodies) and the body's triangles, in
    // local units; empty when the path cannot be built.
    const std::vector<Vec2>& Outline() const;
    const std::vector<int>& Triangles() const;
    const std::string& Problem() const { return m_problem; }

    void OnCreate() override;
    void Draw(DrawContext& context) override;

    // One texture's share of the drawing, in local units.
    struct Batch {
        std::shared_ptr<const Sprite> sprite;
        std::vector<Vec2> positions;
        std::vector<Vec2> uv;
        std::vector<Rgba> colours;
        std::vector<std::uint32_t> indices;
    };
    const std::vector<Batch>& Batches() const;

private:
    void EnsureBuilt() const;
    void Build() const;

    mutable bool m_built = false;
    mutable bool m_reported = false;
    mutable std::string m_problem;
    mutable std::vector<Vec2> m_outline;
    mutable std::vector<int> m_triangles;
    mutable std::vector<Batch> m_batches;
    std::vector<WorldVertex> m_scratch;
};

} // namespace varo
