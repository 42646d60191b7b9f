/*
 * Checks where a new barrier may stand ahead of the hero, with box colliders as the level. The
 * tests lay out blocks, run a frame and search through Find, then compare the result with the
 * unmoved spot at x = 10; offset is how far the spot was drawn back from there.
 */
#include "hero/VaroBareer.h"
#include "hero/VaroBarrierPlacement.h"
#include "platform/Layers.h"
#include "platform/physics/ShapeColliders.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// The hero stands at (0, 0); his feet are 2 below, his foot collider 0.5 high; the floor's top
// is at y = -2.5.
class BarrierPlacementTest : public EngineTest {
protected:
    // Takes a block by its edges, because the expected spots are edges too, and converts them to
    // centre and size: 3 to 4 becomes centre 3.5, width 1.
    SceneObject& Block(const std::string& name, float x0, float x1, float bottom, float top,
                       const std::string& tag = "ground") {
        SceneObject& object = Make(name);
        object.SetTag(tag);
        object.SetLayer(Layers::NameToLayer("Ground"));
        object.GetTransform().SetPosition({(x0 + x1) / 2, (bottom + top) / 2, 0});
        object.AddComponent<BoxCollider>().size = {x1 - x0, top - bottom};
        return object;
    }
    std::optional<BarrierSpot> Find() {
        Step();
        return FindBarrierSpot({0, 0}, 1, 10.2f, 2.0f, 0.5f);
    }
};

TEST_F(BarrierPlacementTest, NothingAheadLeavesTheSpotUnmoved) {
    Block("Floor", -20, 20, -10, -2.5f);
    const auto spot = Find();
    ASSERT_TRUE(spot.has_value());
    EXPECT_NEAR(spot->offset, 0.0f, 1e-4f);
    EXPECT_NEAR(spot->point.x, 10.0f, 1e-3f);
    EXPECT_NEAR(spot->point.y, -2.5f, 1e-3f);
}

TEST_F(BarrierPlacementTest, WallAheadPullsItBackAgainstTheWall) {
    Block("Floor", -20, 20, -10, -2.5f);
    Block("Wall", 3, 4, -2.5f, 5);
    const auto spot = Find();
    ASSERT_TRUE(spot.has_value());
    EXPECT_NEAR(spot->offset, 7.0f, 1e-3f);
    EXPECT_NEAR(spot->point.x, 3.0f, 1e-3f);
    EXPECT_NEAR(spot->point.y, -2.5f, 1e-3f);
}

TEST_F(BarrierPlacementTest, PitAheadStandsOnItsNearEdge) {
    Block("Near", -20, 5, -10, -2.5f);
    Block("Far", 12, 20, -10, -2.5f);
    const auto spot = Find();
    ASSERT_TRUE(spot.has_value());
    // The spot keeps 0.05 inside the edge at x = 5, so offset is 10 - 4.95 = 5.05; a wall lets it
    // come right up to the face.
    EXPECT_NEAR(spot->point.x, 4.95f, 1e-3f);
    EXPECT_NEAR(spot->point.y, -2.5f, 1e-3f);
    EXPECT_NEAR(spot->offset, 5.05f, 1e-3f);
}

TEST_F(BarrierPlacementTest, OldBarrierAheadIsSweptAwayAndNoGroundGivesNone) {
    Block("Floor", -20, 20, -10, -2.5f);
    SceneObject& old = Block("Old", 6, 6.5f, -2.5f, 3, "VaroBarrier");
    old.AddComponent<VaroBareer>();
    Step();
    const auto spot = Find();
    ASSERT_TRUE(spot.has_value());
    EXPECT_NEAR(spot->point.x, 10.0f, 1e-3f);
    // 5 damage is the full life of a fresh barrier, so the search itself breaks the old one
    // instead of stopping at x = 6.
    EXPECT_TRUE(log.Contains("Bareer Old is taking 5 damage. 0 HP left."));

    SceneObject::DestroyImmediate(GetEngine().Scenes().FindObject("Floor"));
    EXPECT_FALSE(Find().has_value());
}

} // namespace
} // namespace varo::test
