/*
 * Checks a terrain path, turns it into the outline to draw, and cuts that outline into triangles.
 * CheckOutline and CheckHiddenEdges return an empty string or the first problem found.
 * BuildOutline rounds the points if asked, turns closed paths anticlockwise and drops needless
 * points, while tags keep track of which path edge each outline segment came from. Triangulate
 * relies on that anticlockwise order and refuses an outline without positive area. The geometric
 * tests share Side, so they agree on what counts as a straight line.
 */
#include "platform/terrain/TerrainPath.h"

#include <algorithm>
#include <cmath>

namespace varo {

namespace {

// Positive when b points anticlockwise of a, zero when they are parallel.
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Orientation of c against the line a -> b, with a tolerance scaled to the segment.
int Side(Vec2 a, Vec2 b, Vec2 c) {
    const float d = Cross(b - a, c - a);
    // With both c and b 10 units from a, the squares add up to 200 and the tolerance is 0.0002;
    // the floor of 1 keeps it from vanishing for tiny segments.
    const float eps = 1e-6f * std::max(1.0f, (b - a).LengthSquared() + (c - a).LengthSquared());
    return d > eps ? 1 : (d < -eps ? -1 : 0);
}

// Tests the bounding box alone, so it means "on the segment" only for a point that Side has
// already found to be on the line.
bool OnSegment(Vec2 a, Vec2 b, Vec2 p) {
    return std::min(a.x, b.x) - 1e-5f <= p.x && p.x <= std::max(a.x, b.x) + 1e-5f &&
           std::min(a.y, b.y) - 1e-5f <= p.y && p.y <= std::max(a.y, b.y) + 1e-5f;
}

// True when the segments share any point (crossing, touching or overlapping).
bool SegmentsMeet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    const int s1 = Side(a, b, c);
    const int s2 = Side(a, b, d);
    const int s3 = Side(c, d, a);
    const int s4 = Side(c, d, b);
    // Each segment's ends lie strictly on opposite sides of the other: a true crossing. Touching
    // and overlapping give a zero side and are left to the test below.
    if (s1 * s2 < 0 && s3 * s4 < 0) {
        return true;
    }
    return (s1 == 0 && OnSegment(a, b, c)) || (s2 == 0 && OnSegment(a, b, d)) ||
           (s3 == 0 && OnSegment(c, d, a)) || (s4 == 0 && OnSegment(c, d, b));
}

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents there.
Vec2 CatmullRom(Vec2 p0, Vec2 p1, Vec2 p2, Vec2 p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

// The corners must run anticlockwise, or inside points would test as outside.
bool InTriangle(Vec2 a, Vec2 b, Vec2 c, Vec2 p) {
    // inclusive of the edges: a point touching the ear would make it cut through the polygon
    return Side(a, b, p) >= 0 && Side(b, c, p) >= 0 && Side(c, a, p) >= 0;
}

} // namespace

std::string TerrainPath::CheckOutline(std::span<const Vec2> points, bool closed) {
    const std::size_t n = points.size();
    if (n < (closed ? 3u : 2u)) {
        return closed ? "a closed path needs at least 3 points" : "an open path needs at least 2 points";
    }
    // Comes before the distance and crossing tests, because comparisons with NaN are false and
    // such a point would slip through them.
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) {
            return "point " + std::to_string(i) + " is not a finite number";
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // Squared distance, so points closer than 0.0001 units count as one.
            if ((points[i] - points[j]).LengthSquared() < 1e-8f) {
                return "points " + std::to_string(i) + " and " + std::to_string(j) + " are the same point";
            }
        }
    }
    const std::size_t edges = closed ? n : n - 1;
    for (std::size_t i = 0; i < edges; ++i) {
        for (std::size_t j = i + 1; j < edges; ++j) {
            // In a closed path the last edge ends at point 0, where edge 0 starts, so these two
            // are neighbours as well.
            const bool neighbours = j == i + 1 || (closed && i == 0 && j == n - 1);
            const Vec2 a = points[i];
            const Vec2 b = points[(i + 1) % n];
            const Vec2 c = points[j];
            const Vec2 d = points[(j + 1) % n];
            if (neighbours) {
                // neighbours share one corner; they must not fold back over each other
                const Vec2 shared = j == i + 1 ? b : a;
                const Vec2 p = j == i + 1 ? a : b;
                const Vec2 q = j == i + 1 ? d : c;
                // On one line, a positive dot product means both edges leave the corner the same
                // way: from (0,0), ends (1,0) and (2,0) overlap, while (1,0) and (-2,0) simply run
                // straight on.
                if (Side(p, shared, q) == 0 && Vec2::Dot(p - shared, q - shared) > 0.0f) {
                    return "edges " + std::to_string(i) + " and " + std::to_string(j) +
                           " fold back over each other";
                }
                continue;
            }
            if (SegmentsMeet(a, b, c, d)) {
                return "the path touches itself: edge " + std::to_string(i) + " meets edge " +
                       std::to_string(j);
            }
        }
    }
    return {};
}

// Compares cosines instead of angles. With topAngle 50 and underAngle 40, an outward (1,1) has up
// = 0.707, above cos 50 = 0.643, so it is a top; (1,-1) gives 0.707 downward, below cos 40 =
// 0.766, so it is a side. Top is tested first and wins where the ranges meet. A zero or NaN length
// counts as a side.
EdgeKind ClassifyEdge(Vec2 outward, float topAngle, float underAngle) {
    const float length = outward.Length();
    if (!(length > 0.0f)) {
        return EdgeKind::Side;
    }
    const float up = outward.y / length;
    if (up >= std::cos(topAngle * kDegToRad) - 1e-6f) {
        return EdgeKind::Top;
    }
    if (-up >= std::cos(underAngle * kDegToRad) - 1e-6f) {
        return EdgeKind::Under;
    }
    return EdgeKind::Side;
}

// Twice the enclosed area, positive for anticlockwise order: the unit square gives 2, or -2 when
// listed clockwise.
float SignedArea2(std::span<const Vec2> polygon) {
    float area = 0.0f;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        area += Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    }
    return area;
}

std::string TerrainPath::CheckHiddenEdges() const {
    // Edge i starts at point i, so four points make edges 0 to 3 when closed and 0 to 2 when open.
    const int edges = static_cast<int>(closed ? points.size() : (points.empty() ? 0 : points.size() - 1));
    for (int edge : hiddenEdges) {
        if (edge < 0 || edge >= edges) {
            return "hidden edge " + std::to_string(edge) + " is not an edge of the path (0 to " +
                   std::to_string(edges - 1) + ")";
        }
    }
    return {};
}

bool TerrainPath::Hidden(int edge) const {
    return std::find(hiddenEdges.begin(), hiddenEdges.end(), edge) != hiddenEdges.end();
}

// tags[i] is the path edge that the segment starting at out[i] came from, and `edgeOf` receives
// these when it is not null. Every step that moves or removes points must treat both lists alike.
std::vector<Vec2> BuildOutline(const TerrainPath& path, std::vector<int>* edgeOf) {
    std::vector<Vec2> out;
    std::vector<int> tags;
    const std::vector<Vec2>& p = path.points;
    const std::size_t n = p.size();
    if (path.smooth && n >= (path.closed ? 3u : 2u)) {
        const int steps = std::clamp(path.smoothSteps, 1, 32);
        const std::size_t segments = path.closed ? n : n - 1;
        // Neighbours past the ends: a closed path wraps round, so -1 with 4 points is point 3,
        // while an open one repeats its end point. The second modulo is needed because % keeps the
        // sign of a negative index.
        auto at = [&](std::ptrdiff_t i) {
            if (path.closed) {
                const auto m = static_cast<std::ptrdiff_t>(n);
                return p[static_cast<std::size_t>(((i % m) + m) % m)];
            }
            return p[static_cast<std::size_t>(
                std::clamp<std::ptrdiff_t>(i, 0, static_cast<std::ptrdiff_t>(n) - 1))];
        };
        for (std::size_t s = 0; s < segments; ++s) {
            const auto i = static_cast<std::ptrdiff_t>(s);
            // Stops short of t = 1, since that point is the next segment's first; 4 steps give t =
            // 0, 0.25, 0.5 and 0.75. The end of an open path has no next segment and is added
            // after the loop.
            for (int k = 0; k < steps; ++k) {
                out.push_back(CatmullRom(at(i - 1), at(i), at(i + 1), at(i + 2),
                                         static_cast<float>(k) / static_cast<float>(steps)));
                tags.push_back(static_cast<int>(s));
            }
        }
        if (!path.closed) {
            out.push_back(p.back());
            tags.push_back(static_cast<int>(segments) - 1); // the last point starts no segment
        }
    } else {
        out = p;
        for (std::size_t i = 0; i < n; ++i) {
            tags.push_back(static_cast<int>(path.closed || i + 1 < n ? i : i - 1));
        }
    }
    if (path.closed && SignedArea2(out) < 0.0f) {
        // reversed, segment j runs along what was segment m - 2 - j (the closing one stays last)
        std::reverse(out.begin(), out.end());
        const std::size_t m = tags.size();
        std::vector<int> turned(m);
        for (std::size_t j = 0; j < m; ++j) {
            // With m = 4, tags 0 1 2 3 become 2 1 0 3.
            turned[j] = tags[(2 * m - 2 - j) % m];
        }
        tags = std::move(turned);
    }
    // Points on the line of their neighbours add nothing but slivers.
    bool removed = true;
    while (removed && out.size() > (path.closed ? 3u : 2u)) {
        removed = false;
        const std::size_t m = out.size();
        // The two ends of an open path are never candidates for removal.
        for (std::size_t i = path.closed ? 0 : 1; i < (path.closed ? m : m - 1); ++i) {
            const Vec2 a = out[(i + m - 1) % m];
            const Vec2 b = out[i];
            const Vec2 c = out[(i + 1) % m];
            const int before = tags[(i + m - 1) % m];
            // A point where a hidden edge meets a visible one stays even on a straight line, as it
            // marks where the strip stops.
            const bool sameLook = path.Hidden(before) == path.Hidden(tags[i]);
            if (sameLook && Side(a, b, c) == 0 && Vec2::Dot(b - a, c - b) > 0.0f) {
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                // The merged segment starts at the previous point and so keeps that point's tag.
                tags.erase(tags.begin() + static_cast<std::ptrdiff_t>(i));
                removed = true;
                // The indices and m no longer fit the shortened lists, so the scan starts over.
                break;
            }
        }
    }
    if (edgeOf != nullptr) {
        *edgeOf = std::move(tags);
    }
    return out;
}

// Returns indices into `polygon`, three per triangle, each anticlockwise; n points give n - 2
// triangles. On failure the list is empty and `error` says why; on success `error` is left as it
// was.
std::vector<int> Triangulate(std::span<const Vec2> polygon, std::string& error) {
    std::vector<int> triangles;
    std::vector<int> left(polygon.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = static_cast<int>(i);
    }
    if (left.size() < 3) {
        error = "a body needs at least 3 points";
        return {};
    }
    if (SignedArea2(polygon) <= 0.0f) {
        error = "the outline encloses no area";
        return {};
    }
    // Ear clipping: cut off a convex corner whose triangle holds no other point, until three
    // points are left. A simple polygon always has such an ear.
    while (left.size() > 3) {
        const std::size_t m = left.size();
        bool cut = false;
        for (std::size_t i = 0; i < m && !cut; ++i) {
            const int ia = left[(i + m - 1) % m];
            const int ib = left[i];
            const int ic = left[(i + 1) % m];
            const Vec2 a = polygon[static_cast<std::size_t>(ia)];
            const Vec2 b = polygon[static_cast<std::size_t>(ib)];
            const Vec2 c = polygon[static_cast<std::size_t>(ic)];
            // Inward and straight corners cannot be ears; the test depends on the anticlockwise
            // order checked above.
            if (Side(a, b, c) <= 0) {
                continue;
            }
            bool empty = true;
            for (int other : left) {
                if (other != ia && other != ib && other != ic &&
                    InTriangle(a, b, c, polygon[static_cast<std::size_t>(other)])) {
                    empty = false;
                    break;
                }
            }
            if (empty) {
                triangles.insert(triangles.end(), {ia, ib, ic});
                // Only the tip leaves the ring; its two neighbours are now joined by the cut and
                // may become ears themselves.
                left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
                cut = true;
            }
        }
        // A full pass without an ear would repeat forever, so it ends the work, and the triangles
        // cut so far are dropped.
        if (!cut) {
            error = "the outline cannot be cut into triangles (does it touch itself?)";
            return {};
        }
    }
    triangles.insert(triangles.end(), {left[0], left[1], left[2]});
    return triangles;
}

} // namespace varo
