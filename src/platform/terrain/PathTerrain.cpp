/*
 * Builds and draws terrain from a path: a filled body when the path is closed, and textured strips
 * with end caps along its edges. Build checks the path, makes the outline, triangulates it, sorts
 * the edges by direction and writes everything into batches in local space. The accessors go
 * through EnsureBuilt, so building happens on demand and the result is reused until `m_built` is
 * cleared. Draw only transforms and tints the stored batches. Code that edits the path directly
 * must call Rebuild before the change shows.
 */
#include "platform/terrain/PathTerrain.h"

#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/terrain/PathTerrainCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace varo {

VARO_REGISTER_COMPONENT(PathTerrain) {
    type.Base<Renderer>()
        .Field("path", &PathTerrain::path)
        .Field("terrainMaterial", &PathTerrain::terrainMaterial)
        .Field("color", &PathTerrain::color)
        .Operation("Rebuild", &PathTerrain::Rebuild)
        .Operation("RebuildCollider", &PathTerrain::RebuildCollider);
}

namespace {

// A quarter turn anticlockwise: (1, 0) becomes (0, 1).
Vec2 Perp(Vec2 v) {
    return {-v.y, v.x};
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float len2 = ab.LengthSquared();
    // Clamping keeps the nearest point between the two ends. A segment of zero length is measured
    // from `a`, which avoids dividing by zero.
    const float t = len2 > 0.0f ? std::clamp(Vec2::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (a + ab * t - p).Length();
}

// Keeps the part of a polygon on the inner side of one axis-aligned line.
std::vector<Vec2> ClipAxis(const std::vector<Vec2>& in, int axis, float bound, bool keepBelow) {
    // Walks the polygon edge by edge, keeping inside corners and adding a point where an edge
    // crosses the line. A convex polygon stays convex, and one wholly outside comes back empty.
    std::vector<Vec2> out;
    auto value = [axis](Vec2 p) { return axis == 0 ? p.x : p.y; };
    auto inside = [&](Vec2 p) { return keepBelow ? value(p) <= bound : value(p) >= bound; };
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Vec2 a = in[i];
        const Vec2 b = in[(i + 1) % in.size()];
        const bool ia = inside(a);
        const bool ib = inside(b);
        if (ia) {
            out.push_back(a);
        }
        if (ia != ib) {
            // The ends lie on different sides of the line, so their values differ and the divisor
            // is not zero. From 1 to 3 with a bound of 2, t is 0.5.
            const float t = (bound - value(a)) / (value(b) - value(a));
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

// Keeps the three vertex arrays of a batch equally long, so one index fits them all. It holds a
// reference, so the batch must outlive it.
struct BatchWriter {
    PathTerrain::Batch& batch;

    void Vertex(Vec2 p, Vec2 uv, Rgba c) {
        batch.positions.push_back(p);
        batch.uv.push_back(uv);
        batch.colours.push_back(c);
    }
    // The index the next vertex will get; take it before adding the vertices of a new piece.
    std::uint32_t Next() const { return static_cast<std::uint32_t>(batch.positions.size()); }
    // Corners in order around the quad.
    void Quad(Vec2 a, Vec2 ua, Vec2 b, Vec2 ub, Vec2 c, Vec2 uc, Vec2 d, Vec2 ud, Rgba colour) {
        const std::uint32_t first = Next();
        Vertex(a, ua, colour);
        Vertex(b, ub, colour);
        Vertex(c, uc, colour);
        Vertex(d, ud, colour);
        // Two triangles that share the diagonal from `a` to `c`.
        batch.indices.insert(batch.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
};

Rgba Mix(Rgba a, Rgba b, float t) {
    return Rgba::Lerp(a, b, std::clamp(t, 0.0f, 1.0f));
}

// The fill, cut on the tile grid so every piece maps into one copy of the texture.
void BuildFill(const std::vector<Vec2>& outline, const std::vector<int>& triangles, const TerrainMaterial& m,
               PathTerrain::Batch& batch) {
    BatchWriter out{batch};
    // Depth is measured from the highest point of the outline: with a `fillFade` of 2, a point 1
    // unit below it gets an even mix of both colours.
    float topY = -std::numeric_limits<float>::infinity();
    for (Vec2 p : outline) {
        topY = std::max(topY, p.y);
    }
    auto colourAt = [&](Vec2 p) { return Mix(m.fillColor, m.fillDeepColor, (topY - p.y) / m.fillFade); };
    // A tile size of zero or less would break the divisions below and the count of grid cells.
    const float tile = std::max(m.fillTile, 0.01f);
    const bool textured = batch.sprite != nullptr;
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const std::vector<Vec2> tri = {outline[static_cast<std::size_t>(triangles[t])],
                                       outline[static_cast<std::size_t>(triangles[t + 1])],
                                       outline[static_cast<std::size_t>(triangles[t + 2])]};
        // Without a texture there is nothing to repeat, so the triangle goes in uncut.
        if (!textured) {
            const std::uint32_t first = out.Next();
            for (Vec2 p : tri) {
                out.Vertex(p, {}, colourAt(p));
            }
            batch.indices.insert(batch.indices.end(), {first, first + 1, first + 2});
            continue;
        }
        float minX = tri[0].x, maxX = tri[0].x, minY = tri[0].y, maxY = tri[0].y;
        for (Vec2 p : tri) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
        // The grid starts at the local origin, not at the triangle, so the texture lines up across
        // neighbouring triangles. Floor is needed for negative positions: with a tile of 2, x from
        // -1 to 3 covers columns -1 to 1.
        const int cx0 = static_cast<int>(std::floor(minX / tile));
        const int cx1 = static_cast<int>(std::floor(maxX / tile));
        const int cy0 = static_cast<int>(std::floor(minY / tile));
        const int cy1 = static_cast<int>(std::floor(maxY / tile));
        for (int cy = cy0; cy <= cy1; ++cy) {
            for (int cx = cx0; cx <= cx1; ++cx) {
                const float x0 = static_cast<float>(cx) * tile;
                const float y0 = static_cast<float>(cy) * tile;
                // Four cuts, left, right, bottom and top, leave the part of the triangle inside
                // this tile.
                std::vector<Vec2> piece = ClipAxis(tri, 0, x0, false);
                piece = ClipAxis(piece, 0, x0 + tile, true);
                piece = ClipAxis(piece, 1, y0, false);
                piece = ClipAxis(piece, 1, y0 + tile, true);
                // The cells cover the triangle's bounding box, so some of them miss the triangle
                // or only touch it.
                if (piece.size() < 3) {
                    continue;
                }
                const std::uint32_t first = out.Next();
                for (Vec2 p : piece) {
                    // texture rows run down: v = 0 at the tile's top
                    out.Vertex(p, {(p.x - x0) / tile, 1.0f - (p.y - y0) / tile}, colourAt(p));
                }
                // A fan from the first corner works because the piece is convex; five corners give
                // three triangles.
                for (std::uint32_t k = 1; k + 1 < piece.size(); ++k) {
                    batch.indices.insert(batch.indices.end(), {first, first + k, first + k + 1});
                }
            }
        }
    }
}

// One run of edges of the same kind, points p[0..n], drawn as a strip with caps at its ends
// (none when the run goes all the way round).
void BuildRun(const std::vector<Vec2>& p, const std::vector<Vec2>& normals, bool loops,
              const TerrainEdgeStyle& style, PathTerrain::Batch& strip, PathTerrain::Batch* caps,
              bool capStart = true, bool capEnd = true) {
    // Needs at least two points, and one normal per segment.
    const std::size_t n = p.size() - 1; // segments
    // Mitred offsets at the joints, so the strip bends without gaps.
    std::vector<Vec2> offsetDir(p.size());
    for (std::size_t i = 0; i <= n; ++i) {
        const bool first = i == 0;
        const bool last = i == n;
        // A joint averages the normals of its two segments. The ends of an open run have just one
        // segment, while a loop takes the other normal from its far end so that the seam closes.
        Vec2 a = first ? (loops ? normals[n - 1] : normals[0]) : normals[i - 1];
        Vec2 b = last ? (loops ? normals[0] : normals[n - 1]) : normals[i];
        Vec2 mitre = (a + b).Normalized();
        // Dividing by the cosine of half the turn keeps the strip's width constant: a right-angled
        // bend stretches the offset by about 1.41. The floor of 0.5 limits the stretch to 2, so
        // sharp corners do not grow long spikes.
        const float cosHalf = std::max(Vec2::Dot(mitre, a), 0.5f);
        offsetDir[i] = mitre * (1.0f / cosHalf);
    }
    // `offset` is the part of the width that lies outside the outline: a width of 1 with an offset
    // of 0.2 puts 0.2 outside and 0.8 inside.
    const float outside = style.offset;
    const float inside = style.width - style.offset;
    const float repeat = std::max(style.repeat, 0.01f);
    BatchWriter out{strip};
    // Distance along the whole run, so the texture carries on across joints instead of starting
    // again at each segment.
    float travelled = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 a = p[i];
        const Vec2 b = p[i + 1];
        const float length = (b - a).Length();
        // Skipped because the fractions below divide by the length.
        if (length <= 0.0f) {
            continue;
        }
        // Cut where the texture repeats, so each piece maps into one copy of it.
        float s = 0.0f;
        while (s < length - 1e-5f) {
            const float along = travelled + s;
            // The small addition stops a position that rounding left just short of a boundary from
            // falling into the copy that has already ended.
            const float copyStart = std::floor(along / repeat + 1e-5f) * repeat;
            // With a repeat of 2, 3 units travelled and a segment of length 4, the cuts fall at 1
            // and 3. The pieces take u from 0.5 to 1, from 0 to 1 and from 0 to 0.5.
            const float end = std::min(length, copyStart + repeat - travelled);
            const float t0 = s / length;
            const float t1 = end / length;
            const Vec2 p0 = a + (b - a) * t0;
            const Vec2 p1 = a + (b - a) * t1;
            const Vec2 d0 = offsetDir[i] + (offsetDir[i + 1] - offsetDir[i]) * t0;
            const Vec2 d1 = offsetDir[i] + (offsetDir[i + 1] - offsetDir[i]) * t1;
            const float u0 = (along - copyStart) / repeat;
            const float u1 = (travelled + end - copyStart) / repeat;
            out.Quad(p0 - d0 * inside, {u0, 1}, p0 + d0 * outside, {u0, 0}, p1 + d1 * outside, {u1, 0},
                     p1 - d1 * inside, {u1, 1}, style.color);
            s = end;
        }
        travelled += length;
    }
    if (loops || caps == nullptr || style.capLength <= 0.0f) {
        return;
    }
    BatchWriter capOut{*caps};
    // Extends the run straight past its end along `away`, with the same inner and outer reach as
    // the strip so that the two meet without a step.
    auto cap = [&](Vec2 at, Vec2 normal, Vec2 away) {
        const Vec2 tip = at + away * style.capLength;
        // the cap's left column sits against the strip, its right one at the tip
        capOut.Quad(at - normal * inside, {0, 1}, at + normal * outside, {0, 0}, tip + normal * outside,
                    {1, 0}, tip - normal * inside, {1, 1}, style.color);
    };
    if (capStart) {
        cap(p[0], normals[0], (p[0] - p[1]).Normalized());
    }
    if (capEnd) {
        cap(p[n], normals[n - 1], (p[n] - p[n - 1]).Normalized());
    }
}

} // namespace

// Building at creation reports a bad path then instead of at the first draw.
void PathTerrain::OnCreate() {
    Rebuild();
}

// Changes the path only; the built geometry stays as it was until Rebuild.
void PathTerrain::AddPoint(Vec2 local) {
    path.points.push_back(local);
}

// Inserts the point into the nearest edge, so callers need not know where it belongs in the order.
// Like AddPoint, it leaves the built geometry alone.
void PathTerrain::AddAutoPoint(Vec2 local) {
    std::vector<Vec2>& pts = path.points;
    if (pts.size() < 2) {
        pts.push_back(local);
        return;
    }
    const std::size_t n = pts.size();
    // A closed path has one more edge, from the last point back to the first.
    const std::size_t edges = path.closed ? n : n - 1;
    std::size_t best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < edges; ++i) {
        const float d = DistanceToSegment(local, pts[i], pts[(i + 1) % n]);
        // The strict comparison lets the earlier edge win when two are equally near, as happens at
        // a shared corner.
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    if (!path.closed) {
        // beyond an end of an open path the point extends it
        const Vec2 firstDir = pts[1] - pts[0];
        const Vec2 lastDir = pts[n - 1] - pts[n - 2];
        // A negative dot product means the point lies behind the start, as seen along the first
        // edge.
        if (best == 0 && Vec2::Dot(local - pts[0], firstDir) < 0.0f) {
            pts.insert(pts.begin(), local);
            return;
        }
        if (best == edges - 1 && Vec2::Dot(local - pts[n - 1], lastDir) > 0.0f) {
            pts.push_back(local);
            return;
        }
    }
    // Goes right after the start of the nearest edge. For the closing edge that position is the
    // end of the list.
    pts.insert(pts.begin() + static_cast<std::ptrdiff_t>(best + 1), local);
}

// Clearing `m_reported` lets a problem that is still there be logged again. A path without points
// counts as success.
bool PathTerrain::Rebuild() {
    m_built = false;
    m_reported = false;
    EnsureBuilt();
    return m_problem.empty();
}

void PathTerrain::RebuildCollider() {
    // Builds only when nothing is built yet, so after editing the path call Rebuild first.
    EnsureBuilt();
    for (PathTerrainCollider* collider : Object().GetComponents<PathTerrainCollider>()) {
        collider->Rebuild();
    }
}

void PathTerrain::SetTerrainMaterial(TerrainMaterialHandle a_material) {
    terrainMaterial = std::move(a_material);
    // The new look is built at the next access. `m_reported` stays set, so a path problem already
    // logged is not repeated.
    m_built = false;
}

// The reference stays valid, but its contents change with the next build. It is empty when the
// path has a problem.
const std::vector<Vec2>& PathTerrain::Outline() const {
    EnsureBuilt();
    return m_outline;
}

const std::vector<int>& PathTerrain::Triangles() const {
    EnsureBuilt();
    return m_triangles;
}

const std::vector<PathTerrain::Batch>& PathTerrain::Batches() const {
    EnsureBuilt();
    return m_batches;
}

void PathTerrain::EnsureBuilt() const {
    if (m_built) {
        return;
    }
    // Set before building and kept after a failure, so a bad path is not tried again on every
    // frame.
    m_built = true;
    Build();
    if (!m_problem.empty() && !m_reported) {
        m_reported = true;
        Log::Error("Path terrain '" + Object().Name() + "': " + m_problem);
    }
}

// Everything is cleared first, so a failed build leaves no old outline or batches behind to be
// drawn.
void PathTerrain::Build() const {
    m_problem.clear();
    m_outline.clear();
    m_triangles.clear();
    m_batches.clear();
    if (path.points.empty()) {
        return; // nothing to draw yet: a terrain made in code before its points
    }
    if (std::string problem = TerrainPath::CheckOutline(path.points, path.closed); !problem.empty()) {
        m_problem = problem;
        return;
    }
    // For each outline edge, the path edge it came from. Rounding can make several out of one, and
    // hidden edges are marked on the path.
    std::vector<int> edgeOf;
    std::vector<Vec2> outline = BuildOutline(path, &edgeOf);
    if (path.smooth) {
        // rounding can fold a tight path over itself
        if (std::string problem = TerrainPath::CheckOutline(outline, path.closed); !problem.empty()) {
            m_problem = "the rounded path touches itself; add points or make it sharp";
            return;
        }
    }
    if (path.closed) {
        std::string error;
        m_triangles = Triangulate(outline, error);
        if (!error.empty()) {
            m_problem = error;
            return;
        }
    }
    // Stored only after the checks have passed; the early returns above leave the outline empty.
    m_outline = std::move(outline);

    const TerrainMaterial* chosen = terrainMaterial.Get();
    // Used when no terrain material is set. It gives a plain body only, since the edge loop below
    // skips the strips without a chosen material.
    static const TerrainMaterial plain = [] {
        TerrainMaterial m;
        m.fillColor = m.fillDeepColor = {0.35f, 0.24f, 0.14f, 1.0f};
        return m;
    }();
    const TerrainMaterial& m = chosen ? *chosen : plain;

    // The batch holds a shared pointer, so its texture survives even if the sprite library is
    // cleared.
    auto spriteOf = [](const SpriteHandle& h) -> std::shared_ptr<const Sprite> {
        return h.Empty() ? nullptr : SpriteLibrary::Get(h.Name());
    };
    // Drawn in this order: the body, then sides and undersides, then tops over them.
    if (path.closed) {
        Batch fill;
        fill.sprite = spriteOf(m.fill);
        BuildFill(m_outline, m_triangles, m, fill);
        m_batches.push_back(std::move(fill));
    }

    const std::size_t count = m_outline.size();
    // Four points give four segments when closed and three when open.
    const std::size_t segments = path.closed ? count : count - 1;
    std::vector<Vec2> normals(segments);
    constexpr int kHidden = -1;
    std::vector<int> kinds(segments); // an EdgeKind, or kHidden for an edge drawn without a strip
    for (std::size_t i = 0; i < segments; ++i) {
        // Going right along the bottom of a closed body gives the normal (0, -1), pointing out of
        // it. The same direction on an open path gives (0, 1), so its upper side is the surface.
        const Vec2 d = (m_outline[(i + 1) % count] - m_outline[i]).Normalized();
        // the outside of an anticlockwise body is to the right; an open path faces left of its way
        normals[i] = path.closed ? Vec2{d.y, -d.x} : Perp(d);
        kinds[i] = path.Hidden(edgeOf[i])
                       ? kHidden
                       : static_cast<int>(ClassifyEdge(normals[i], m.topAngle, m.underAngle));
    }
    const EdgeKind order[] = {EdgeKind::Side, EdgeKind::Under, EdgeKind::Top};
    for (EdgeKind edgeKind : order) {
        const TerrainEdgeStyle& style =
            edgeKind == EdgeKind::Top ? m.top : (edgeKind == EdgeKind::Side ? m.side : m.under);
        const int kind = static_cast<int>(edgeKind);
        if (chosen == nullptr || style.width <= 0.0f) {
            continue;
        }
        Batch strip;
        strip.sprite = spriteOf(style.sprite);
        Batch caps;
        caps.sprite = spriteOf(style.cap);
        // Runs of this kind: start where the kind begins (or anywhere when it is everywhere).
        std::size_t start = 0;
        bool everywhere = true;
        for (std::size_t i = 0; i < segments; ++i) {
            if (kinds[i] != kind) {
                everywhere = false;
            }
        }
        if (everywhere) {
            std::vector<Vec2> pts(m_outline.begin(), m_outline.end());
            if (path.closed) {
                // Repeating the first point adds the closing edge, which makes one point more than
                // there are normals, as BuildRun expects.
                pts.push_back(m_outline.front());
            }
            BuildRun(pts, normals, path.closed, style, strip, style.cap.Empty() ? nullptr : &caps);
        } else {
            if (path.closed) {
                // Looks for an edge of another kind that directly follows one of this kind. For
                // top, top, side, top it stops at 2, so the top edges 3, 0 and 1 come out as one
                // run across the seam.
                while (kinds[start] == kind || kinds[(start + segments - 1) % segments] != kind) {
                    start = (start + 1) % segments;
                    if (start == 0) {
                        break;
                    }
                }
                // `start` now follows the end of a run (or is 0 when the kind is absent), so no
                // run is cut in two
            }
            // `k` counts the edges visited and `i` is the real index. The inner loop moves `k`
            // past the whole run, so each edge is handled once.
            for (std::size_t k = 0; k < segments;) {
                const std::size_t i = (start + k) % segments;
                if (kinds[i] != kind) {
                    ++k;
                    continue;
                }
                std::vector<Vec2> pts{m_outline[i]};
                std::vector<Vec2> runNormals;
                while (k < segments && kinds[(start + k) % segments] == kind) {
                    const std::size_t j = (start + k) % segments;
                    pts.push_back(m_outline[(j + 1) % count]);
                    runNormals.push_back(normals[j]);
                    ++k;
                }
                // no cap where the run meets a hidden edge: the ground goes on there
                const bool capStart =
                    path.closed || i > 0 ? kinds[(i + segments - 1) % segments] != kHidden : true;
                // The run's last edge. At the end of an open path no edge follows it, so the cap
                // there is kept.
                const std::size_t last = (start + k - 1) % segments;
                const bool capEnd =
                    path.closed || last + 1 < segments ? kinds[(last + 1) % segments] != kHidden : true;
                BuildRun(pts, runNormals, false, style, strip, style.cap.Empty() ? nullptr : &caps, capStart,
                         capEnd);
            }
        }
        // Batches without triangles are dropped. Caps go in after their strip and so are drawn
        // over it.
        if (!strip.indices.empty()) {
            m_batches.push_back(std::move(strip));
        }
        if (!caps.indices.empty()) {
            m_batches.push_back(std::move(caps));
        }
    }
}

void PathTerrain::Draw(DrawContext& context) {
    const std::vector<Batch>& batches = Batches();
    if (batches.empty()) {
        return;
    }
    const Mat4 toWorld = GetTransform().LocalToWorld();
    const Rgba tint = material.Tint();
    const Rgba base{color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    if (base.a <= 0.0f) {
        return;
    }
    for (const Batch& batch : batches) {
        // The buffer is kept between batches and frames to save allocations. Positions are
        // transformed on each draw because the batches are in local space and the object may have
        // moved.
        m_scratch.resize(batch.positions.size());
        for (std::size_t i = 0; i < batch.positions.size(); ++i) {
            const Rgba c = batch.colours[i];
            m_scratch[i] = {toWorld.MultiplyPoint3x4(Vec3(batch.positions[i])),
                            batch.uv[i],
                            {c.r * base.r, c.g * base.g, c.b * base.b, c.a * base.a}};
        }
        // Without a sprite the triangles are drawn in their vertex colours alone.
        context.Triangles(m_scratch, batch.indices, batch.sprite ? batch.sprite->texture.get() : nullptr);
    }
}

} // namespace varo
