#pragma once

#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"

#include <cstdint>
#include <vector>

namespace varo {

// Triangles in the object's local space, with a colour per vertex (white when missing) and
// optional texture coordinates for `texture`.
struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<int> triangles; // three vertex indices per triangle
    std::vector<Rgba> colors;
    std::vector<Vec2> uv;

    template <class F>
    static void Describe(F& f) {
        f.Field("vertices", &Mesh::vertices)
            .Field("triangles", &Mesh::triangles)
            .Field("colors", &Mesh::colors)
            .Field("uv", &Mesh::uv);
    }
};

class MeshRenderer : public Renderer {
public:
    Mesh mesh;
    Rgba color = Rgba::White();
    SpriteHandle texture;

    // The vertex list, to read and to write back (shapes that move their vertices).
    const std::vector<Vec3>& Vertices() const { return mesh.vertices; }
    void SetVertices(std::vector<Vec3> vertices) { mesh.vertices = std::move(vertices); }

    void Draw(DrawContext& context) override;

private:
    std::vector<std::uint32_t> m_indices;
};

} // namespace varo
