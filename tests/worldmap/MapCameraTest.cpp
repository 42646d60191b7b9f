#include "platform/render/Camera.h"
#include "worldmap/WorldMapFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

class MapCameraTest : public WorldMapTest {
protected:
    void SetUp() override {
        WorldMapTest::SetUp();
        Camera::SetTargetSize(1280, 720);
        Slot().UnlockedWaypoints = {"LevelB", "LevelC"};
        LoadMap();
    }
    void TearDown() override {
        Camera::SetTargetSize(0, 0);
        WorldMapTest::TearDown();
    }
    Vec3 ScreenOf(const std::string& waypoint) {
        return camera->Object().GetComponent<Camera>()->WorldToScreen(PositionOf(waypoint));
    }
    Vec3 CameraPosition() { return camera->Object().GetTransform().Position(); }
    static constexpr Vec3 kOffset{0, 10, -10};
};

// Queued destinations are visited in order; each raises the event with the looked-at point while
// it is still queued, and the camera rests at the last one.
TEST_F(MapCameraTest, GlidesThroughItsDestinationsInOrder) {
    std::vector<std::pair<Vec3, int>> reached;
    Make("Listener");
    SceneObject& listener = *GetEngine().Scenes().FindObject("Listener");
    camera->OnDestination().Subscribe(listener,
                                      [&](Vec3 p) { reached.emplace_back(p, camera->DestinationCount()); });
    camera->AddDestination(PositionOf("C"));
    camera->AddDestination(PositionOf("B"));
    Step(30);
    ASSERT_EQ(reached.size(), 2u);
    EXPECT_LT((reached[0].first - PositionOf("C")).Length(), 1e-4f);
    EXPECT_EQ(reached[0].second, 2);
    EXPECT_LT((reached[1].first - PositionOf("B")).Length(), 1e-4f);
    EXPECT_EQ(reached[1].second, 1);
    EXPECT_LT((CameraPosition() - (PositionOf("B") + kOffset)).Length(), 1e-4f);

    // Held, it stays put for the time asked.
    camera->StopCamera(0.5f);
    camera->AddDestination(PositionOf("A"));
    Step(20);
    EXPECT_LT((CameraPosition() - (PositionOf("B") + kOffset)).Length(), 1e-4f);
    Step(30);
    EXPECT_LT((CameraPosition() - (PositionOf("A") + kOffset)).Length(), 1e-4f);
}

// A short press on a waypoint is a click, even if the pointer moved: the character goes there.
TEST_F(MapCameraTest, AClickOnAWaypointSendsTheCharacterThere) {
    const Vec3 onC = ScreenOf("C");
    Frame({PointerMoveEvent(onC.x, onC.y), MouseButtonEvent(0, true)});
    Frame({PointerMoveEvent(onC.x + 3, onC.y)});
    Frame({MouseButtonEvent(0, false)});
    EXPECT_TRUE(character->IsInputLocked());
    Step(90);
    EXPECT_EQ(character->CurrentWaypoint(), Waypoint("C"));
}

// A press held past the delay drags the view (against the pointer, in x and z); its release
// selects nothing, and a step that would leave the rectangle is ignored whole.
TEST_F(MapCameraTest, AHeldPressDragsTheViewInsideItsRectangle) {
    const Vec3 onC = ScreenOf("C");
    const Vec3 start = CameraPosition();
    Frame({PointerMoveEvent(onC.x, onC.y), MouseButtonEvent(0, true)});
    Step(10);
    Frame({PointerMoveEvent(onC.x + 128, onC.y + 72)}); // a tenth of the screen right and up
    Frame({PointerMoveEvent(onC.x + 256, onC.y + 144)});
    Step(20);
    EXPECT_TRUE(camera->Dragging());
    EXPECT_NEAR(CameraPosition().x, start.x - 0.2f, 1e-3f);
    EXPECT_NEAR(CameraPosition().z, start.z - 0.2f, 1e-3f);
    Frame({MouseButtonEvent(0, false)});
    Step(5);
    EXPECT_FALSE(camera->Dragging());
    EXPECT_EQ(character->CurrentWaypoint(), Waypoint("A")) << "a drag's release selects nothing";

    GetEngine().Scenes().FindObject("SW")->GetTransform().SetPosition({start.x - 0.25f, 10, -100});
    Frame({MouseButtonEvent(0, true)});
    Step(10);
    const Vec3 before = camera->TempDestination();
    Frame({PointerMoveEvent(onC.x + 512, onC.y + 144)}); // x would cross the rectangle's west side
    EXPECT_EQ(camera->TempDestination(), before) << "neither axis moves";
}

// Out of its rectangle the camera is brought back towards it.
TEST_F(MapCameraTest, OutsideItsRectangleTheCameraComesBack) {
    const Vec3 start = CameraPosition();
    GetEngine().Scenes().FindObject("SW")->GetTransform().SetPosition({start.x + 2, 10, start.z + 2});
    Step(60);
    EXPECT_GT(CameraPosition().x, start.x + 0.5f);
    EXPECT_GT(CameraPosition().z, start.z + 0.5f);
}

} // namespace
} // namespace varo::test
