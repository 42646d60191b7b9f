/*
 * Checks path terrain from plain geometry up to rendered pixels. The geometry and material tests
 * call the library directly on small tables of cases, while the rendered tests build a slope
 * through a shared fixture and compare what is drawn, what a physics ray hits and which problems
 * are reported. In that view world x falls in column (x + 5) * 10 and world y in row (5 - y) * 10.
 * Tests that edit the path call Rebuild and then step a frame before reading pixels.
 */
#include "platform/terrain/PathTerrain.h"

#include "platform/physics/Physics.h"
#include "platform/terrain/PathTerrainCollider.h"
#include "platform/terrain/TerrainPath.h"
#include "presentation/RenderFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace varo::test {
namespace {

// Adds up the signed areas of triangles given as index triples into p. A clockwise triangle
// subtracts from the sum, so the caller needs the flag as well as the total. An empty list gives
// area 0 with the flag still true, which is why the count is checked separately.
float TrianglesArea(const std::vector<Vec2>& p, const std::vector<int>& tris, bool& allAnticlockwise) {
    float area = 0.0f;
    allAnticlockwise = true;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        const std::vector<Vec2> tri{p[static_cast<std::size_t>(tris[t])],
                                    p[static_cast<std::size_t>(tris[t + 1])],
                                    p[static_cast<std::size_t>(tris[t + 2])]};
        const float a2 = SignedArea2(tri);
        allAnticlockwise = allAnticlockwise && a2 > 0.0f;
        area += a2 * 0.5f;
    }
    return area;
}

TEST(TerrainGeometry, TriangulationCoversTheShapeExactly) {
    struct Case {
        const char* name;
        std::vector<Vec2> outline;
        float area;
    };
    // The areas are worked out by hand: the slope is 6 * (3 + 1) / 2 = 12, the L is 6 * 2 + 2 * 4
    // = 20, and the comb is a 7 * 1 base plus upright parts of 2, 6 and 2, which makes 17.
    const Case cases[] = {
        {"square", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 16.0f},
        {"slope", {{0, 0}, {6, 0}, {6, 3}, {0, 1}}, 12.0f},
        // an L whose inner corner is not an ear
        {"concave", {{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 6}, {0, 6}}, 20.0f},
        // a comb with three notches cut down into its top
        {"comb",
         {{0, 0}, {7, 0}, {7, 3}, {6, 3}, {6, 1}, {5, 1}, {5, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
         17.0f},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::vector<int> tris = Triangulate(c.outline, error);
        EXPECT_EQ(error, "") << c.name;
        // A simple polygon of n corners splits into n - 2 triangles, so the comb's 12 points must
        // give 10 triangles, or 30 indices.
        EXPECT_EQ(tris.size(), (c.outline.size() - 2) * 3) << c.name;
        bool anticlockwise = false;
        EXPECT_NEAR(TrianglesArea(c.outline, tris, anticlockwise), c.area, 1e-4f) << c.name;
        EXPECT_TRUE(anticlockwise) << c.name;
    }
}

TEST(TerrainGeometry, OutlinesThatCannotBeGroundAreRefusedWithTheirReason) {
    struct Case {
        std::vector<Vec2> points;
        bool closed;
        const char* problem; // "" for a good outline
    };
    // Edge i starts at point i, so in the crossed outline edge 0 from (0, 0) to (4, 4) meets edge
    // 2 from (4, 0) to (0, 4) at (2, 2). In the repeated-point case edges 1 and 2 also lie on each
    // other, yet the message has to name the equal points, which fixes the problem that is
    // reported first.
    const Case cases[] = {
        {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, true, ""},
        {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, false, ""},
        {{{0, 0}, {4, 0}}, false, ""},
        {{{0, 0}, {4, 0}}, true, "a closed path needs at least 3 points"},
        {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}, true, "the path touches itself: edge 0 meets edge 2"},
        // the fourth point rests on the first edge: the outline touches itself there
        {{{0, 0}, {4, 0}, {4, 4}, {2, 0}}, true, "the path touches itself: edge 0 meets edge 2"},
        {{{0, 0}, {4, 0}, {4, 4}, {4, 0}, {0, 4}}, true, "points 1 and 3 are the same point"},
        {{{0, 0}, {4, 0}, {2, 0}}, false, "edges 0 and 1 fold back over each other"},
        {{{0, 0}, {NAN, 0}, {0, 4}}, true, "point 1 is not a finite number"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TerrainPath::CheckOutline(c.points, c.closed), c.problem)
            << testing::PrintToString(c.closed);
    }
}

TEST(TerrainGeometry, EdgesAreClassifiedByTheWayTheyFace) {
    struct Case {
        Vec2 outward;
        EdgeKind kind;
    };
    // The vectors need not have length 1: (0.3, -1) is about 17 degrees from straight down and so
    // counts as an underside. A zero vector has no direction but must still get an answer, Side.
    const Case cases[] = {
        {{0, 1}, EdgeKind::Top},     {{1, 1}, EdgeKind::Top}, // a 45 degree slope is still walked on
        {{1, 0.5f}, EdgeKind::Side},                          // about 63 degrees from up
        {{-1, 0}, EdgeKind::Side},   {{0.3f, -1}, EdgeKind::Under},
        {{1, -1}, EdgeKind::Side}, // 45 degrees from down: beyond the underside's 40
        {{0, 0}, EdgeKind::Side},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClassifyEdge(c.outward), c.kind) << c.outward.x << ", " << c.outward.y;
    }
}

TEST(TerrainGeometry, OutlinesTurnAnticlockwiseAndLoseStraightPoints) {
    TerrainPath path;
    path.points = {{0, 4}, {2, 4}, {4, 4}, {4, 0}, {0, 0}}; // clockwise, (2, 4) on a straight edge
    // The point (2, 4) lies between (0, 4) and (4, 4) and is dropped, leaving 4 of the 5 points.
    // The clockwise order is turned round, which makes the signed area positive.
    const std::vector<Vec2> outline = BuildOutline(path);
    EXPECT_EQ(outline.size(), 4u);
    EXPECT_GT(SignedArea2(outline), 0.0f);

    path.smooth = true;
    path.smoothSteps = 4;
    const std::vector<Vec2> round = BuildOutline(path);
    EXPECT_GT(round.size(), outline.size());
    EXPECT_EQ(TerrainPath::CheckOutline(round, true), "");
}

TEST(TerrainMaterials, FilesAreCheckedFieldByField) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("varo_terrains_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Each temporary stream is destroyed at the end of its statement, which closes the file, so
    // the text is written out before CheckDir reads it.
    std::ofstream(dir / "Bad.json") << R"({"fillTile": 0, "top": {"width": -1}, "glow": 1})";
    std::ofstream(dir / "Good.json") << R"({"fillColor": "#ffffff", "side": {"repeat": 3}})";
    std::vector<std::string> fields;
    for (const LoadProblem& p : TerrainMaterialLibrary::CheckDir(dir)) {
        EXPECT_NE(p.file.find("Bad.json"), std::string::npos) << p.Text();
        fields.push_back(p.field);
    }
    std::sort(fields.begin(), fields.end());
    EXPECT_EQ(fields, (std::vector<std::string>{"fillTile", "glow", "top.width"}));
    std::filesystem::remove_all(dir);
}

class PathTerrainPixels : public RenderTest {
protected:
    // A slope rising from y = -2 at x = -4 to y = 2 at x = 4, solid down to y = -4.
    PathTerrain& Slope(const char* material = nullptr) {
        SceneObject& o = Make("Slope");
        PathTerrain& t = o.AddComponent<PathTerrain>();
        // The points run anticlockwise, so edge 2, from (4, 2) to (-4, -2), is the top and follows
        // y = x / 2.
        t.path.points = {{-4, -4}, {4, -4}, {4, 2}, {-4, -2}};
        if (material != nullptr) {
            t.terrainMaterial = TerrainMaterialHandle(material);
        }
        t.Rebuild();
        o.AddComponent<PathTerrainCollider>();
        return t;
    }
    // The first row from the top, in column x, that is not the black background.
    int TopRow(int x) const {
        for (int y = 0; y < render->LastFrame().Height(); ++y) {
            if (At(x, y) != kBlack) {
                return y;
            }
        }
        return -1;
    }
};

TEST_F(PathTerrainPixels, TheColliderFollowsTheDrawnEdge) {
    MakeCamera();
    Slope();
    Step(2);
    // 10 pixels per unit, the view's top row at y = 5.
    for (float wx : {-3.0f, -1.0f, 0.0f, 2.5f}) {
        const int column = static_cast<int>((wx + 5.0f) * 10.0f);
        const int row = TopRow(column);
        ASSERT_GE(row, 0) << wx;
        // The ray falls through the centre of the pixel column, not through wx itself: for wx = -3
        // the column is 20 and the ray's x is 20.5 / 10 - 5 = -2.95.
        const RaycastHit hit =
            Physics::Raycast({(static_cast<float>(column) + 0.5f) / 10.0f - 5.0f, 5.0f}, {0, -1});
        ASSERT_TRUE(hit) << wx;
        const float drawnTop = 5.0f - static_cast<float>(row) / 10.0f;
        EXPECT_NEAR(hit.point.y, drawnTop, 0.12f) << wx;
    }
}

TEST_F(PathTerrainPixels, AnAddedPointReshapesTheDrawingAndTheCollider) {
    MakeCamera();
    PathTerrain& t = Slope();
    Step(2);
    EXPECT_LT(Physics::Raycast({0, 5}, {0, -1}).point.y, 0.5f);
    t.AddAutoPoint({0, 3.5f}); // into the top edge, the nearest one
    ASSERT_EQ(t.path.points.size(), 5u);
    // The top edge ran from point 2 to point 3, so the new point takes index 3 and (-4, -2) moves
    // to index 4.
    EXPECT_EQ(t.path.points[3], (Vec2{0, 3.5f}));
    EXPECT_TRUE(t.Rebuild());
    t.RebuildCollider();
    Step(2);
    EXPECT_NEAR(Physics::Raycast({0, 5}, {0, -1}).point.y, 3.5f, 0.05f);
    EXPECT_NE(At(50, 16), kBlack); // y = 3.4, above where the slope was
}

TEST_F(PathTerrainPixels, MaterialsDrawTexturedAndSwapAtRunTime) {
    MakeCamera();
    PathTerrain& t = Slope("Wind_Ground");
    Step(2);
    // Row 80 is about y = -3, between the surface at 0 and the bottom at -4. The pixel is kept by
    // value for comparison after the swap.
    const Pixel inside = At(50, 80); // deep in the body
    EXPECT_NE(inside, kBlack);
    // The top strip sticks out above the path (y = 0 at x = 0, row 50): grass over the sky.
    EXPECT_LE(TopRow(50), 48);
    t.SetTerrainMaterial(TerrainMaterialHandle("Mossy_Ground"));
    Step();
    EXPECT_NE(render->LastFrame().At(50, 80), inside);
    EXPECT_EQ(Errors(), 0u);
}

TEST_F(PathTerrainPixels, HiddenEdgesDrawNoStripWhicheverWayThePathTurns) {
    MakeCamera();
    struct Case {
        std::vector<Vec2> points;
        std::vector<int> hidden; // the right side, in the path's own numbering
        bool strip;
    };
    // Edge i runs from point i to the next, so the right side is edge 1 on the anticlockwise path
    // and edge 2 on the clockwise one. BuildOutline turns clockwise paths round and drops straight
    // points, so these numbers need not match the outline's. In the last case (4, 0) splits the
    // side into edges 2 and 3, and both are hidden.
    const Case cases[] = {
        {{{-4, -4}, {4, -4}, {4, 3}, {-4, 3}}, {}, true},
        {{{-4, -4}, {4, -4}, {4, 3}, {-4, 3}}, {1}, false},
        {{{-4, -4}, {-4, 3}, {4, 3}, {4, -4}}, {2}, false},
        {{{-4, -4}, {-4, 3}, {4, 3}, {4, 0}, {4, -4}}, {2, 3}, false}, // a point on the straight side
    };
    PathTerrain& t = Slope("Wind_Ground");
    for (const Case& c : cases) {
        t.path.points = c.points;
        t.path.hiddenEdges = c.hidden;
        ASSERT_TRUE(t.Rebuild());
        Step();
        // x = 4.05, y = 0: the side strip reaches 0.08 outside the path
        EXPECT_EQ(At(90, 50) != kBlack, c.strip) << c.hidden.size();
    }
    t.path.hiddenEdges = {7};
    EXPECT_EQ(t.path.CheckHiddenEdges(), "hidden edge 7 is not an edge of the path (0 to 4)");
}

TEST_F(PathTerrainPixels, ABrokenPathDrawsNothingAndSaysWhy) {
    MakeCamera();
    PathTerrain& t = Slope();
    // Edges 0 and 2 are the diagonals and cross at the origin. Slope has already rebuilt once with
    // good points, so the empty column below also shows that the earlier shape is not kept.
    t.path.points = {{-4, -4}, {4, 4}, {4, -4}, {-4, 4}};
    EXPECT_FALSE(t.Rebuild());
    Step();
    EXPECT_EQ(TopRow(50), -1);
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 1u);
    EXPECT_NE(log.Texts(LogLevel::Error).front().find("Path terrain 'Slope': the path touches itself"),
              std::string::npos);
}

TEST_F(PathTerrainPixels, SceneDataWithABadPathIsRefusedNamingTheField) {
    LoadSceneJson(R"({"objects": [{"name": "Ground", "components": [
        {"type": "PathTerrain", "path": {"points": [[0, 0], [4, 4], [4, 0], [0, 4]]}}]}]})");
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front().field, "PathTerrain.path");
    EXPECT_NE(problems.front().message.find("touches itself"), std::string::npos);

    // Clearing leaves the count and front below to speak for the second scene alone. That scene
    // gives no path, so a single problem also means the default path is accepted.
    problems.clear();
    LoadSceneJson(R"({"objects": [{"name": "Ground", "components": [
        {"type": "PathTerrain", "terrainMaterial": "Lava_Ground"}]}]})",
                  "Second");
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front().field, "PathTerrain.terrainMaterial");
    EXPECT_EQ(problems.front().message,
              "unknown terrain material \"Lava_Ground\" (no terrains/Lava_Ground.json)");
}

} // namespace
} // namespace varo::test
