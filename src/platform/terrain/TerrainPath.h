#pragma once

#include "platform/FieldCodec.h"
#include "platform/Math.h"

#include <span>
#include <string>
#include <vector>

namespace varo {

// The outline of a piece of ground, in its object's local units. A closed path is a body (its
// inside is filled and solid); an open path is a line of edge strips, solid along the line.
// Smooth paths are rounded through their points; sharp ones keep their corners.
struct TerrainPath {
    std::vector<Vec2> points;
    bool closed = true;
    bool smooth = false;
    int smoothSteps = 4; // pieces per segment of a smooth path
    // Edges drawn with no strip (edge i runs from point i to the next): where this ground butts
    // against other ground, so two pieces meet without a seam. The collider keeps them.
    std::vector<int> hiddenEdges;

    template <class F>
    static void Describe(F& f) {
        f.Field("points", &TerrainPath::points)
            .Field("closed", &TerrainPath::closed)
            .Field("smooth", &TerrainPath::smooth)
            .Field("smoothSteps", &TerrainPath::smoothSteps)
            .Within(1, 32)
            .Field("hiddenEdges", &TerrainPath::hiddenEdges)
            .Rule([](const TerrainPath& p) { return CheckOutline(p.points, p.closed); })
            .Rule([](const TerrainPath& p) { return p.CheckHiddenEdges(); });
    }

    // What is wrong with an outline ("" when it can be drawn): too few points, a point that is
    // not finite, a point repeated, or edges that cross or touch.
    static std::string CheckOutline(std::span<const Vec2> points, bool closed);
    // "" when every hidden edge is an edge of the path.
    std::string CheckHiddenEdges() const;
    bool Hidden(int edge) const;
};

// How an edge is drawn, by the way its outside faces: up (a top the hero walks on), down (an
// underside) or anything between (a side).
enum class EdgeKind { Top, Side, Under };

inline std::span<const EnumEntry> DescribeEnum(EdgeKind) {
    static const EnumEntry entries[] = {{"Top", 0}, {"Side", 1}, {"Under", 2}};
    return entries;
}

// `outward` need not be of unit length. An edge is a top while its outside is within
// `topAngle` degrees of straight up, an underside within `underAngle` of straight down.
EdgeKind ClassifyEdge(Vec2 outward, float topAngle = 50.0f, float underAngle = 40.0f);

// The points the terrain is built from: rounded when smooth, anticlockwise when closed, with
// points that lie on the line of their neighbours dropped. `edgeOf`, when given, receives for
// each segment of the outline (from point k to the next) the path's edge it comes from.
std::vector<Vec2> BuildOutline(const TerrainPath& path, std::vector<int>* edgeOf = nullptr);

// Cuts a simple anticlockwise polygon into triangles (three indices each). Fills `error` and
// returns nothing when the polygon cannot be cut.
std::vector<int> Triangulate(std::span<const Vec2> polygon, std::string& error);

// Twice the signed area: positive for an anticlockwise outline.
float SignedArea2(std::span<const Vec2> polygon);

} // namespace varo
