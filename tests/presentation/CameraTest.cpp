/*
 * Checks the camera's conversions between world, viewport and screen space, its picking rays, its
 * pixel measures and the choice of the main camera. The tests share a 200 x 100 display and one
 * camera helper, so expected values can be worked out by hand. Converted points carry their depth
 * in z, which is what lets a screen point be turned back into a world point.
 */
#include "platform/render/Camera.h"

#include "platform/render/Display.h"
#include "support/EngineFixture.h"

#include <vector>

namespace varo::test {
namespace {

// A 200 x 100 screen: without a render module the display keeps the size it is given.
class CameraMath : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Display::SetResolution(200, 100, false);
    }

    // Sets both the orthographic size and the field of view, so the flag alone decides which one
    // counts. The default tag keeps a camera from being picked by Camera::Main().
    Camera& MakeCamera(Vec3 at, bool orthographic, const char* tag = "Untagged") {
        SceneObject& o = Make("Camera");
        o.SetTag(tag);
        o.GetTransform().SetPosition(at);
        Camera& c = o.AddComponent<Camera>();
        c.orthographic = orthographic;
        c.orthographicSize = 5.0f;
        c.fieldOfView = 90.0f;
        return c;
    }
};

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(CameraMath, KnownPointsLandWhereExpected) {
    Camera& ortho = MakeCamera({1, 2, -10}, true);
    // half height 5, aspect 2: the view spans x -9..11 and y -3..7
    ExpectNear(ortho.WorldToScreen({1, 2, 0}), {100, 50, 10}, 1e-3f, "centre");
    // x is 10 right of the centre, half the 20 unit width, so it lands on 200; z is the distance
    // from the camera, 3 - (-10) = 13.
    ExpectNear(ortho.WorldToScreen({11, 7, 3}), {200, 100, 13}, 1e-3f, "top right");
    ExpectNear(ortho.WorldToViewport({-9, -3, 0}), {0, 0, 10}, 1e-4f, "bottom left");

    Camera& persp = MakeCamera({0, 0, 0}, false);
    // 90 degrees: at depth 5 the view is 10 high and 20 wide
    ExpectNear(persp.WorldToViewport({0, 0, 5}), {0.5f, 0.5f, 5}, 1e-4f, "on the axis");
    ExpectNear(persp.WorldToViewport({0, 5, 5}), {0.5f, 1.0f, 5}, 1e-4f, "top edge");
    ExpectNear(persp.WorldToViewport({-10, -5, 5}), {0, 0, 5}, 1e-4f, "bottom left");
    // Depth 10 doubles the view to 40 by 20 units: x gives 0.5 - 10/40 and y gives 0.5 - 5/20,
    // both 0.25.
    ExpectNear(persp.WorldToViewport({-10, -5, 10}), {0.25f, 0.25f, 10}, 1e-4f, "farther is smaller");
}

TEST_F(CameraMath, RoundTripsThroughScreenAndViewport) {
    struct Setup {
        const char* name;
        bool orthographic;
        Vec3 euler;
        ViewRect viewport;
    };
    const Setup setups[] = {
        {"orthographic", true, {0, 0, 0}, {0, 0, 1, 1}},
        {"orthographic, turned, part of the screen", true, {10, 20, 30}, {0.25f, 0.1f, 0.5f, 0.8f}},
        {"perspective", false, {0, 0, 0}, {0, 0, 1, 1}},
        {"perspective, turned, part of the screen", false, {-15, 25, 40}, {0.5f, 0.5f, 0.5f, 0.5f}},
    };
    // All four points lie ahead of the camera in each setup; a perspective view divides by depth
    // and could not bring back a point at depth zero.
    const Vec3 points[] = {{0, 0, 0}, {3, -2, 1}, {-4, 5, 6}, {0.5f, 0.25f, -2}};
    for (const Setup& s : setups) {
        Camera& c = MakeCamera({0.5f, -1, -12}, s.orthographic);
        c.GetTransform().SetEulerAngles(s.euler);
        c.viewport = s.viewport;
        for (const Vec3& p : points) {
            ExpectNear(c.ScreenToWorld(c.WorldToScreen(p)), p, 2e-3f, s.name);
            ExpectNear(c.ViewportToWorld(c.WorldToViewport(p)), p, 2e-3f, s.name);
            // For the two reduced viewports this pixel lies outside the view (x starts at 50 and
            // at 100), so the conversions must extend past the edges without clamping.
            const Vec3 screen{37, 81, 9};
            ExpectNear(c.WorldToScreen(c.ScreenToWorld(screen)), screen, 2e-3f, s.name);
            ExpectNear(c.ScreenToViewport(c.ViewportToScreen({0.3f, 0.7f, 4})), {0.3f, 0.7f, 4}, 1e-5f,
                       s.name);
        }
    }
}

TEST_F(CameraMath, RayThroughAScreenPointPassesThroughWhatShowsThere) {
    for (bool orthographic : {true, false}) {
        Camera& c = MakeCamera({2, 1, -8}, orthographic);
        c.GetTransform().SetEulerAngles({5, -10, 0});
        const Vec3 screen{150, 20, 0};
        const Ray3 ray = c.RayThroughScreen(screen);
        EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5f);
        const Vec3 seen = c.ScreenToWorld({screen.x, screen.y, 6});
        // the point lies on the ray, ahead of its origin
        const float along = Vec3::Dot(seen - ray.origin, ray.direction);
        EXPECT_GT(along, 0.0f);
        ExpectNear(ray.GetPoint(along), seen, 2e-3f, orthographic ? "orthographic" : "perspective");
        ExpectNear(c.WorldToScreen(ray.origin), {screen.x, screen.y, c.nearPlane}, 2e-3f,
                   "origin on the near plane");
    }
}

TEST_F(CameraMath, PixelSizeFollowsTheViewport) {
    Camera& ortho = MakeCamera({0, 0, -10}, true);
    ortho.viewport = {0.5f, 0.0f, 0.5f, 1.0f};
    EXPECT_FLOAT_EQ(ortho.PixelWidth(), 100.0f);
    EXPECT_FLOAT_EQ(ortho.PixelHeight(), 100.0f);
    EXPECT_FLOAT_EQ(ortho.Aspect(), 1.0f);
    // Ten units over 100 pixels give 0.1 whatever distance is passed in; the perspective camera
    // below spans 10 units at depth 5 and 20 at depth 10.
    EXPECT_FLOAT_EQ(ortho.WorldUnitsPerPixel(123.0f), 0.1f);
    Camera& persp = MakeCamera({0, 0, -10}, false);
    EXPECT_NEAR(persp.WorldUnitsPerPixel(5.0f), 0.1f, 1e-5f);
    EXPECT_NEAR(persp.WorldUnitsPerPixel(10.0f), 0.2f, 1e-5f);
}

TEST_F(CameraMath, MainCameraIsTheFirstTaggedOneInDrawingOrder) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // The lowest depth of the three, so this camera would win if the tag were ignored.
    MakeCamera({0, 0, -10}, true).depth = -5; // not tagged
    Camera& late = MakeCamera({0, 0, -10}, true, "MainCamera");
    late.depth = 2;
    // Made after the other tagged camera but drawn before it, so creation order cannot pass for
    // drawing order.
    Camera& early = MakeCamera({0, 0, -10}, true, "MainCamera");
    early.depth = 1;
    EXPECT_EQ(Camera::Main(), &early);
    EXPECT_EQ(Camera::All().size(), 3u);
    early.Object().SetActive(false);
    EXPECT_EQ(Camera::Main(), &late);
    late.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

} // namespace
} // namespace varo::test
