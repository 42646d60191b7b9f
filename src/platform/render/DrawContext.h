#pragma once

#include "platform/Math.h"
#include "platform/render/Image.h"
#include "platform/render/Rasterizer.h"

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace varo {

class Camera;

// A corner of world geometry: position, texture coordinates (v = 0 at the texture's top row)
// and colour.
struct WorldVertex {
    Vec3 position;
    Vec2 uv;
    Rgba colour;
};

// What a renderer draws through while one camera renders: world geometry is moved into the
// camera's view, clipped at its near plane, projected and rasterised into the frame.
class DrawContext {
public:
    DrawContext(Rasterizer& raster, const Camera& camera, int frameWidth, int frameHeight);

    const Camera& GetCamera() const { return *m_camera; }
    Rasterizer& Raster() { return *m_raster; }

    Vec3 ToView(Vec3 world) const;
    float Depth(Vec3 world) const { return ToView(world).z; }
    // World units per pixel at a depth.
    float UnitsPerPixel(float depth) const;

    void Triangles(std::span<const WorldVertex> vertices, std::span<const std::uint32_t> indices,
                   const Image* texture);
    // Corners in order around the quad.
    void Quad(const WorldVertex (&corners)[4], const Image* texture);
    // A quad facing the camera, centred on a world point, `halfSize` world units across.
    void Billboard(Vec3 world, Vec2 halfSize, Rgba colour, const Image* texture);
    // A ribbon along points, `width(i)` world units wide and coloured `colour(i)` at point i,
    // facing the camera. Lines and trails draw through it.
    void Ribbon(std::span<const Vec3> points, const std::function<float(std::size_t)>& width,
                const std::function<Rgba(std::size_t)>& colour, bool loop);

private:
    struct ViewVertex {
        Vec3 view;
        Vec2 uv;
        Rgba colour;
    };
    RasterVertex Project(const ViewVertex& v) const;
    // Image coordinates of a point in view at 1/w = q.
    float ImageX(float viewX, float q) const;
    float ImageY(float viewY, float q) const;
    void ClippedTriangle(const ViewVertex& a, const ViewVertex& b, const ViewVertex& c, const Image* texture);

    Rasterizer* m_raster;
    const Camera* m_camera;
    Vec3 m_position;
    float m_rot[9]; // world to view
    bool m_orthographic;
    float m_scaleX;
    float m_scaleY;
    float m_near;
    float m_far;
    float m_viewX;
    float m_viewY;
    float m_viewW;
    float m_viewH;
    float m_frameHeight;
    std::vector<ViewVertex> m_scratch;
};

} // namespace varo
