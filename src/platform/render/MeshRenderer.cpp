/*
 * Draws a triangle mesh with the object's transform, colour and material. Draw builds a list of
 * world-space vertices with their final colours, turns the mesh's signed indices into unsigned
 * ones, and passes both to the context.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/render/DrawContext.h"

namespace varo {

VARO_REGISTER_COMPONENT(MeshRenderer) {
    type.Base<Renderer>()
        .Field("mesh", &MeshRenderer::mesh)
        .Field("color", &MeshRenderer::color)
        .Field("texture", &MeshRenderer::texture);
}

void MeshRenderer::Draw(DrawContext& context) {
    if (mesh.vertices.empty() || mesh.triangles.size() < 3) {
        return;
    }
    const Mat4 m = GetTransform().LocalToWorld();
    const Rgba tint = material.Tint();
    const Rgba base{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    std::vector<WorldVertex> vertices(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        // The colour and uv lists may be shorter than the vertex list: a vertex beyond their end
        // gets white and a default uv.
        const Rgba c = i < mesh.colors.size() ? mesh.colors[i] : Rgba::White();
        vertices[i] = {m.MultiplyPoint3x4(mesh.vertices[i]),
                       i < mesh.uv.size() ? mesh.uv[i] : Vec2(),
                       {c.r * base.r, c.g * base.g, c.b * base.b, c.a * base.a}};
    }
    // The index list is a member, so clearing it lets later draws reuse its memory.
    m_indices.clear();
    for (int index : mesh.triangles) {
        // out-of-range indices are skipped by the drawing, negative ones too
        m_indices.push_back(index < 0 ? 0xffffffffu : static_cast<std::uint32_t>(index));
    }
    // Without a sprite the context receives a null texture.
    const Sprite* sprite = texture.Get();
    context.Triangles(vertices, m_indices, sprite ? sprite->texture.get() : nullptr);
}

} // namespace varo
