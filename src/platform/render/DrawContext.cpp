/*
 * Turns world geometry into image-space shapes for a rasteriser, as one camera sees it. The
 * constructor copies the camera's placement, lens and viewport, so a context does not follow later
 * changes to them. Drawing calls move points with ToView, test or cut them at the near plane, and
 * only then project them, because the perspective divide needs a depth above zero. Nothing is cut
 * at the far plane: a triangle or quad is dropped when all its corners lie beyond it, a billboard
 * when its centre does.
 */
#include "platform/render/DrawContext.h"

#include "platform/SceneObject.h"
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace varo {

DrawContext::DrawContext(Rasterizer& raster, const Camera& camera, int frameWidth, int frameHeight)
    : m_raster(&raster), m_camera(&camera) {
    (void)frameWidth;
    const Transform& t = camera.GetTransform();
    m_position = t.Position();
    // Rotating the three axes once here lets ToView use nine products per point instead of a
    // quaternion rotation.
    const Quat inv = t.Rotation().Inverse();
    const Vec3 ax = inv.Rotate({1, 0, 0});
    const Vec3 ay = inv.Rotate({0, 1, 0});
    const Vec3 az = inv.Rotate({0, 0, 1});
    // columns are the images of the world axes
    m_rot[0] = ax.x;
    m_rot[1] = ay.x;
    m_rot[2] = az.x;
    m_rot[3] = ax.y;
    m_rot[4] = ay.y;
    m_rot[5] = az.y;
    m_rot[6] = ax.z;
    m_rot[7] = ay.z;
    m_rot[8] = az.z;
    m_orthographic = camera.orthographic;
    const float aspect = camera.Aspect();
    if (m_orthographic) {
        // A size of zero would divide by zero below, so a tiny one takes its place.
        const float size = camera.orthographicSize != 0.0f ? camera.orthographicSize : 1e-6f;
        m_scaleX = 1.0f / (size * aspect);
        m_scaleY = 1.0f / size;
    } else {
        // A 90 degree angle gives f = 1 / tan(45) = 1, so a point 10 in front and 10 up projects
        // to 1, the top edge of the viewport.
        const float f = 1.0f / std::tan(std::clamp(camera.fieldOfView, 0.01f, 179.0f) * kDegToRad * 0.5f);
        m_scaleX = f / aspect;
        m_scaleY = f;
    }
    // An orthographic near plane may lie behind the camera. A perspective one is held at 1e-4 or
    // more, since Project divides by the depth.
    m_near = std::max(camera.nearPlane, m_orthographic ? -1e30f : 1e-4f);
    m_far = camera.farPlane;
    const ViewRect r = camera.PixelRect();
    m_viewX = r.x;
    m_viewY = r.y;
    m_viewW = r.width;
    m_viewH = r.height;
    m_frameHeight = static_cast<float>(frameHeight);
}

Vec3 DrawContext::ToView(Vec3 world) const {
    const Vec3 d = world - m_position;
    // The rows of the world-to-view rotation (the inverse of the camera's own).
    return {m_rot[0] * d.x + m_rot[1] * d.y + m_rot[2] * d.z,
            m_rot[3] * d.x + m_rot[4] * d.y + m_rot[5] * d.z,
            m_rot[6] * d.x + m_rot[7] * d.y + m_rot[8] * d.z};
}

// The view is 2 / m_scaleY units tall, times the depth in perspective, spread over the viewport's
// rows. An orthographic size of 5 over 500 rows gives 10 / 500 = 0.02 units per pixel.
float DrawContext::UnitsPerPixel(float depth) const {
    const float h = std::max(m_viewH, 1.0f);
    if (m_orthographic) {
        return 2.0f / (m_scaleY * h);
    }
    return 2.0f * std::max(depth, 1e-4f) / (m_scaleY * h);
}

float DrawContext::ImageX(float viewX, float q) const {
    const float nx = viewX * m_scaleX * q;
    return m_viewX + (nx + 1.0f) * 0.5f * m_viewW;
}

// With a viewport filling a 720 row frame, the top edge (ny = 1) gives 0 and the bottom edge (ny =
// -1) gives 720.
float DrawContext::ImageY(float viewY, float q) const {
    const float ny = viewY * m_scaleY * q;
    return m_frameHeight - (m_viewY + (ny + 1.0f) * 0.5f * m_viewH); // image rows run down
}

// For a perspective camera the vertex must already be at or in front of the near plane; a depth of
// zero would divide by zero and a negative one would mirror the point.
RasterVertex DrawContext::Project(const ViewVertex& v) const {
    const float w = m_orthographic ? 1.0f : v.view.z;
    const float q = 1.0f / w;
    RasterVertex out;
    out.x = ImageX(v.view.x, q);
    out.y = ImageY(v.view.y, q);
    out.q = q;
    out.u = v.uv.x;
    out.v = v.uv.y;
    out.colour = v.colour;
    return out;
}

void DrawContext::ClippedTriangle(const ViewVertex& a, const ViewVertex& b, const ViewVertex& c,
                                  const Image* texture) {
    const bool ina = a.view.z >= m_near;
    const bool inb = b.view.z >= m_near;
    const bool inc = c.view.z >= m_near;
    if (a.view.z > m_far && b.view.z > m_far && c.view.z > m_far) {
        return;
    }
    if (ina && inb && inc) {
        m_raster->Triangle(Project(a), Project(b), Project(c), texture);
        return;
    }
    if (!ina && !inb && !inc) {
        return;
    }
    // Cut the triangle at the near plane; what is left has three or four corners.
    const ViewVertex* in[3] = {&a, &b, &c};
    ViewVertex poly[4];
    int count = 0;
    // Each edge adds its start corner if that is inside, and a crossing point if its ends lie on
    // different sides. One corner inside makes 1 + 2 = 3 points and two make 2 + 2 = 4, so poly
    // cannot overflow.
    for (int i = 0; i < 3; ++i) {
        const ViewVertex& s = *in[i];
        const ViewVertex& e = *in[(i + 1) % 3];
        const bool sIn = s.view.z >= m_near;
        const bool eIn = e.view.z >= m_near;
        if (sIn) {
            poly[count++] = s;
        }
        if (sIn != eIn) {
            // The ends are on different sides of the plane, so the divisor is not zero. With the
            // plane at 1 and an edge from depth 0 to 4, t is 0.25.
            const float t = (m_near - s.view.z) / (e.view.z - s.view.z);
            ViewVertex m;
            m.view = s.view + (e.view - s.view) * t;
            // Set exactly, since rounding in the line above could leave the point slightly off the
            // plane.
            m.view.z = m_near;
            m.uv = s.uv + (e.uv - s.uv) * t;
            m.colour = Rgba::Lerp(s.colour, e.colour, t);
            poly[count++] = m;
        }
    }
    if (count >= 3) {
        const RasterVertex p0 = Project(poly[0]);
        // A fan from the first corner: four points give (0, 1, 2) and (0, 2, 3), which cover the
        // shape because a cut triangle stays convex.
        for (int i = 1; i + 1 < count; ++i) {
            m_raster->Triangle(p0, Project(poly[i]), Project(poly[i + 1]), texture);
        }
    }
}

void DrawContext::Triangles(std::span<const WorldVertex> vertices, std::span<const std::uint32_t> indices,
                            const Image* texture) {
    // Vertices shared by several triangles are moved into view once. The buffer is a member so its
    // memory is reused from call to call.
    m_scratch.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        m_scratch[i] = {ToView(vertices[i].position), vertices[i].uv, vertices[i].colour};
    }
    // One or two indices left after the last full triple are ignored, and a triple that points
    // past the vertices is skipped.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t ia = indices[i];
        const std::uint32_t ib = indices[i + 1];
        const std::uint32_t ic = indices[i + 2];
        if (ia >= m_scratch.size() || ib >= m_scratch.size() || ic >= m_scratch.size()) {
            continue;
        }
        ClippedTriangle(m_scratch[ia], m_scratch[ib], m_scratch[ic], texture);
    }
}

void DrawContext::Quad(const WorldVertex (&corners)[4], const Image* texture) {
    ViewVertex v[4];
    bool allIn = true;
    bool allFar = true;
    for (int i = 0; i < 4; ++i) {
        v[i] = {ToView(corners[i].position), corners[i].uv, corners[i].colour};
        allIn = allIn && v[i].view.z >= m_near;
        allFar = allFar && v[i].view.z > m_far;
    }
    if (allFar) {
        return;
    }
    if (allIn) {
        m_raster->Quad(Project(v[0]), Project(v[1]), Project(v[2]), Project(v[3]), texture);
        return;
    }
    // The quad touches the space before the near plane, so it is split along the diagonal from
    // corner 0 to 2 and each half is cut by itself. If all of it is there, both halves draw
    // nothing.
    ClippedTriangle(v[0], v[1], v[2], texture);
    ClippedTriangle(v[0], v[2], v[3], texture);
}

void DrawContext::Billboard(Vec3 world, Vec2 halfSize, Rgba colour, const Image* texture) {
    const Vec3 c = ToView(world);
    // The whole quad lies at its centre's depth, so this one test replaces clipping.
    if (c.z < m_near || c.z > m_far) {
        return;
    }
    // Upright in view, so upright on screen: its corners are projected as Project would, once
    // per side rather than once per corner.
    const float q = 1.0f / (m_orthographic ? 1.0f : c.z);
    RasterRect rect;
    rect.x[0] = ImageX(c.x - halfSize.x, q);
    rect.x[1] = ImageX(c.x + halfSize.x, q);
    rect.y[0] = ImageY(c.y - halfSize.y, q);
    rect.y[1] = ImageY(c.y + halfSize.y, q);
    rect.u[0] = 0.0f;
    rect.u[1] = 1.0f;
    // Index 0 is the lower side on screen, which takes the texture's bottom row, v = 1.
    rect.v[0] = 1.0f;
    rect.v[1] = 0.0f;
    rect.q = q;
    rect.colour = colour;
    m_raster->UprightRect(rect, texture);
}

// Gives each point a left and a right partner at the point's own depth, then joins neighbouring
// pairs with two triangles. Fewer than two points draw nothing.
void DrawContext::Ribbon(std::span<const Vec3> points, const std::function<float(std::size_t)>& width,
                         const std::function<Rgba(std::size_t)>& colour, bool loop) {
    const std::size_t n = points.size();
    if (n < 2) {
        return;
    }
    // Work in view space: the ribbon's sides are offset across the line's direction on screen.
    std::vector<Vec3> view(n);
    for (std::size_t i = 0; i < n; ++i) {
        view[i] = ToView(points[i]);
    }
    auto dir2 = [&](std::size_t from, std::size_t to) {
        Vec2 d = (view[to] - view[from]).XY();
        if (!m_orthographic) {
            // the direction the segment takes on screen
            const float za = std::max(view[from].z, m_near);
            const float zb = std::max(view[to].z, m_near);
            d = Vec2(view[to].x / zb - view[from].x / za, view[to].y / zb - view[from].y / za);
        }
        const float len = d.Length();
        // Coinciding points have no direction; zero lets the neighbouring segment decide alone in
        // the sum below.
        return len > 1e-9f ? d / len : Vec2(0.0f, 0.0f);
    };
    std::vector<Vec3> left(n);
    std::vector<Vec3> right(n);
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 d;
        const bool first = i == 0 && !loop;
        const bool last = i == n - 1 && !loop;
        if (first) {
            d = dir2(0, 1);
        } else if (last) {
            d = dir2(n - 2, n - 1);
        } else {
            const std::size_t prev = (i + n - 1) % n;
            const std::size_t next = (i + 1) % n;
            const Vec2 a = dir2(prev, i);
            const Vec2 b = dir2(i, next);
            d = (a + b);
            const float len = d.Length();
            // When the line turns straight back, the two directions cancel out, so the outgoing
            // one is used.
            d = len > 1e-6f ? d / len : b;
        }
        const Vec2 normal{-d.y, d.x};
        float half = width(i) * 0.5f;
        // a miter keeps the ribbon's width across corners, within a limit
        if (!first && !last) {
            const Vec2 b = dir2(i, (i + 1) % n);
            const float cosine = std::abs(Vec2::Dot(normal, Vec2(-b.y, b.x)));
            // At a 90 degree corner the cosine is that of 45 degrees, 0.707, so the half width
            // grows about 1.41 times. The floor of 0.5 limits the growth to double, or sharp
            // corners would shoot out into long spikes.
            half /= std::max(cosine, 0.5f);
        }
        const Vec3 offset{normal.x * half, normal.y * half, 0.0f};
        left[i] = view[i] + offset;
        right[i] = view[i] - offset;
    }
    // A loop has one more segment, from the last point back to the first; the modulo below
    // supplies its end.
    const std::size_t segments = loop ? n : n - 1;
    for (std::size_t s = 0; s < segments; ++s) {
        const std::size_t i = s;
        const std::size_t j = (s + 1) % n;
        const Rgba ci = colour(i);
        const Rgba cj = colour(j);
        const ViewVertex a{left[i], {0, 0}, ci};
        const ViewVertex b{left[j], {1, 0}, cj};
        const ViewVertex c{right[j], {1, 1}, cj};
        const ViewVertex d{right[i], {0, 1}, ci};
        ClippedTriangle(a, b, c, nullptr);
        ClippedTriangle(a, c, d, nullptr);
    }
}

} // namespace varo
