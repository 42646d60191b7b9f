/*
 * Checks that a mouse click inserts a point into a terrain's path and that the collider follows
 * the new outline. Pointer and button events are queued on the input module, the next steps let
 * the editor act on them, and a downward ray measures the ground height before and after.
 */
#include "effects/ProceduralInsert.h"

#include "platform/input/InputModule.h"
#include "platform/physics/Physics.h"
#include "platform/terrain/PathTerrain.h"
#include "platform/terrain/PathTerrainCollider.h"
#include "presentation/RenderFixture.h"
#include "support/InputEvents.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

class ProceduralInsertTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // The engine owns the module; input is only a borrowed pointer for queueing events. The
        // base SetUp must run first.
        input = &GetEngine().AddModule(std::make_unique<InputModule>());
    }
    InputModule* input = nullptr;
};

TEST_F(ProceduralInsertTest, AClickAddsAPointUnderThePointerAndTheGroundFollows) {
    MakeCamera();
    SceneObject& ground = Make("Ground");
    ground.GetTransform().SetPosition({1, 0, 0});
    PathTerrain& terrain = ground.AddComponent<PathTerrain>();
    terrain.path.points = {{-4, -4}, {3, -4}, {3, 1}, {-4, 1}};
    terrain.Rebuild();
    ground.AddComponent<PathTerrainCollider>();
    ProceduralInsert& editor = Make("Editor").AddComponent<ProceduralInsert>();
    editor.terrain = &terrain;
    Step(2);
    // The ray at x = 1 first meets the flat top at y = 1, the height to compare with after the
    // click.
    EXPECT_NEAR(Physics::Raycast({1, 5}, {0, -1}).point.y, 1.0f, 0.05f);

    // 10 pixels a unit, the view centred on the origin: the pointer at world (1, 3)
    input->Queue(PointerMoveEvent(60, 80)); // screen pixels, y up
    input->Queue(MouseButtonEvent(0, true));
    Step(2);
    // The click at world (1, 3) becomes local (0, 3), as the ground stands at x = 1. It goes in at
    // index 3, between the top corners (3, 1) and (-4, 1), and raises a peak there.
    ASSERT_EQ(terrain.path.points.size(), 5u);
    EXPECT_NEAR(terrain.path.points[3].x, 0.0f, 0.06f); // local to the terrain
    EXPECT_NEAR(terrain.path.points[3].y, 3.0f, 0.06f);
    EXPECT_NEAR(Physics::Raycast({1, 5}, {0, -1}).point.y, 3.0f, 0.1f);
}

} // namespace
} // namespace varo::test
