/*
 * Runs the level camera frame by frame and checks where it ends up and how wide it sees. The hero,
 * a blend camera or the current zone's target gives the point to go to, the board limits decide
 * whether a step is allowed, and the current zone scales the field of view. Board limits have to
 * be set before the camera follows anything, while blending and zooming work without them. Zones
 * are entered and left by direct calls, and the list of entered zones is shared by all of them.
 */
#include "camera/VaroCamera.h"
#include "camera/VaroCameraZone.h"
#include "camera/VaroManageCamera.h"
#include "platform/Time.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// A level camera 10 units in front of the hero's plane, following a stand-in hero.
class CameraLevelFollowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hero = &Make("Hero");
        SceneObject& o = Make("Main Camera");
        o.SetTag("MainCamera");
        // With the hero at depth 0 this gives a depth offset of -10, which following is expected
        // to keep.
        o.GetTransform().SetPosition({0, 0, -10});
        camera = &o.AddComponent<Camera>();
        camera->fieldOfView = 60.0f;
        follow = &o.AddComponent<VaroCamera>();
        follow->SetTarget(hero);
    }
    Vec3 CameraAt() const { return follow->GetTransform().Position(); }
    void PlaceCamera(Vec3 p) { follow->GetTransform().SetPosition(p); }
    VaroCameraZone& MakeZone(const std::string& name, float x, float width) {
        SceneObject& o = Make(name);
        o.GetTransform().SetPosition({x, 0, 0});
        // The box reaches half the width to each side of x: a zone at 10 with width 4 spans 8 to
        // 12.
        o.AddComponent<BoxCollider>().size = {width, 4};
        return o.AddComponent<VaroCameraZone>();
    }

    SceneObject* hero = nullptr;
    Camera* camera = nullptr;
    VaroCamera* follow = nullptr;
};

TEST_F(CameraLevelFollowTest, ItRegistersRecordsItsDepthAndLeavesItsParentKeepingItsPose) {
    // The numbers tell the cases apart: the runner's depth of 0.5 makes the offset -10 - 0.5 =
    // -10.5, and the rig's x of 5 makes the camera's world position differ from its local one.
    LoadSceneJson(R"({"objects": [
        {"name": "Runner", "position": [2, 1, 0.5]},
        {"name": "Rig", "position": [5, 0, 0], "children": [
          {"name": "Cam", "position": [0, 0, -10], "components": [
            {"type": "Camera", "fieldOfView": 45}, {"type": "VaroCamera", "target": "Runner"}]}]}]})");
    ASSERT_TRUE(problems.empty());
    SceneObject* cam = GetEngine().Scenes().FindObject("Cam");
    auto* levelCamera = cam->GetComponent<VaroCamera>();
    EXPECT_FLOAT_EQ(levelCamera->OffsetZ(), -10.5f);
    EXPECT_FLOAT_EQ(levelCamera->InitFieldOfView(), 45.0f);
    EXPECT_EQ(VaroManageCamera::Single().GetMainCamera(), cam->GetComponent<Camera>());

    // Changed after loading, so the next frame has to bring back the recorded 45 and not keep
    // whatever it finds.
    cam->GetComponent<Camera>()->fieldOfView = 20.0f;
    Step();
    // The camera leaves the rig during its first frame, not while loading. Its position is now the
    // old world position; keeping the local one would put it at x 0.
    EXPECT_EQ(cam->Parent(), nullptr);
    EXPECT_EQ(cam->GetTransform().Position(), Vec3(5, 0, -10));
    EXPECT_FLOAT_EQ(cam->GetComponent<Camera>()->fieldOfView, 45.0f);
}

TEST_F(CameraLevelFollowTest, WithoutBoardLimitsItDoesNotMove) {
    hero->GetTransform().SetPosition({6, 3, 0});
    Step(30);
    EXPECT_EQ(CameraAt(), Vec3(0, 0, -10));

    // The values are the floor, the right limit and whether that limit is locked. Setting them is
    // what lets the camera start to follow.
    follow->SetBoardLimits({-100, 100, false});
    Step(240);
    EXPECT_GT(CameraAt().x, 5.8f);
    EXPECT_GT(CameraAt().y, 2.9f);
    EXPECT_NEAR(CameraAt().z, -10.0f, 1e-4f);
}

TEST_F(CameraLevelFollowTest, AStepIsRefusedWholeAtTheRightLimitAndTheFloor) {
    struct Case {
        const char* what;
        CameraBoardLimits limits;
        Vec3 start;
        Vec3 hero;
        bool moves;
    };
    // Both axes are accepted or refused together. In the first row only x would cross its limit,
    // yet the camera must not rise towards 4 either; in the fifth only y is at fault, and x stays
    // too.
    const Case cases[] = {
        // Locked at 100, the camera at 99.5 and the goal at 103 (and higher).
        {"past the locked right limit", {-100, 100, true}, {99.5f, 0, -10}, {103, 4, 0}, false},
        {"right limit not locked", {-100, 100, false}, {99.5f, 0, -10}, {103, 4, 0}, true},
        {"back left of the right limit", {-100, 100, true}, {99.5f, 0, -10}, {90, 4, 0}, true},
        // Placed below the floor by a respawn: it may rise, not sink, not even sideways.
        {"rising from below the floor", {-3, 100, false}, {0, -5, -10}, {2, 0, 0}, true},
        {"sinking below the floor", {-3, 100, false}, {0, -5, -10}, {4, -8, 0}, false},
        {"sinking but staying above the floor", {-3, 100, false}, {0, 0, -10}, {0, -2, 0}, true},
    };
    follow->damping = 0.01f; // each step goes nearly all the way
    for (const Case& c : cases) {
        follow->SetBoardLimits(c.limits);
        // The rows share one camera, so each has to put it back at its own start.
        PlaceCamera(c.start);
        hero->GetTransform().SetPosition(c.hero);
        Step(20);
        EXPECT_EQ(CameraAt() != c.start, c.moves) << c.what;
        // 1000 stands for no limit in the rows where the right side is not locked.
        EXPECT_LT(CameraAt().x, c.limits.lockCameraRight ? c.limits.CameraRightPosition : 1000.0f) << c.what;
        // The lowest allowed height is the floor, or the start if that was already lower: starting
        // at -5 with the floor at -3 the bound is -5, starting at 0 it is -3.
        EXPECT_GE(CameraAt().y, std::min(c.start.y, c.limits.CameraLowerPosition)) << c.what;
    }
}

TEST_F(CameraLevelFollowTest, ASmoothCameraCreepsUpToTheLockedLimitThenHoldsStill) {
    follow->SetBoardLimits({-100, 100, true});
    PlaceCamera({99.5f, 0, -10});
    hero->GetTransform().SetPosition({103, 4, 0});
    // With the default damping the steps are small, so several are accepted before one would cross
    // 100. From then on each is refused whole, which also stops the climb towards y 4 less than
    // half way.
    Step(120);
    const Vec3 held = CameraAt();
    EXPECT_LT(held.x, 100.0f);
    EXPECT_LT(held.y, 2.0f); // held short of the goal vertically too
    Step(60);
    EXPECT_EQ(CameraAt(), held);
}

TEST_F(CameraLevelFollowTest, TheBlendGlidesToThePaintViewAndNothingElse) {
    SceneObject& paint = Make("PaintCamera");
    paint.GetTransform().SetPosition({20, 5, -30});
    Camera& paintCamera = paint.AddComponent<Camera>();
    // The blend only needs to know where this camera stands, so it can stay disabled.
    paintCamera.SetEnabled(false);
    VaroCameraZone& zone = MakeZone("Zoom", 0, 10);
    zone.m_UseZoom = true;
    zone.m_Zoom = Curve::Constant(0.5f);
    // Entered on purpose before the blend: a zoom of 0.5 would show at once as 30 instead of 60.
    zone.OnHeroEnter();

    follow->BlendTo(&paintCamera); // no board limits: blending needs none
    Step(360);
    EXPECT_NEAR(CameraAt().x, 20.0f, 0.05f);
    EXPECT_NEAR(CameraAt().z, -30.0f, 0.05f);
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f); // no zoom while blending

    // Clearing the blend camera ends the blend, and the zone's zoom is back one frame later: 60 x
    // 0.5 = 30.
    follow->m_BlendCamera.Reset();
    Step();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 30.0f);
    // Works within the call, without a frame in between, and so does SetTo below, which jumps in
    // depth as well.
    follow->ResetCamera();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);
    follow->SetTo(&paintCamera);
    EXPECT_EQ(CameraAt(), Vec3(20, 5, -30));
}

TEST_F(CameraLevelFollowTest, AZoneTargetTakesOverAndTheCameraLeadsTowardsTheHero) {
    follow->SetBoardLimits({-100, 100, false});
    SceneObject& lookout = Make("Lookout");
    lookout.GetTransform().SetPosition({10, 2, 0});
    VaroCameraZone& zone = MakeZone("Lookout zone", 8, 10);
    zone.m_target = &lookout;
    hero->GetTransform().SetPosition({4, 0, 0});
    zone.OnHeroEnter();
    Step(300);
    // The hero is left of the zone's target: the camera frames the target, 3 units towards him.
    EXPECT_EQ(follow->LookAheadDist(), Vec3(-3, 0, 0));
    // The target's x of 10 and the look-ahead of -3 make 7; the height is the target's own.
    EXPECT_NEAR(CameraAt().x, 7.0f, 0.05f);
    EXPECT_NEAR(CameraAt().y, 2.0f, 0.05f);

    // Back on the hero, the look-ahead decays at its return speed.
    zone.OnHeroExit();
    // One second at 60 frames a second takes half a unit off the look-ahead, from -3 to -2.5.
    Step(60);
    EXPECT_NEAR(follow->LookAheadDist().x, -2.5f, 0.02f);
}

TEST_F(CameraLevelFollowTest, WithoutAHeroTheLookAheadIsLeftAlone) {
    follow->SetBoardLimits({-100, 100, false});
    SceneObject& lookout = Make("Lookout");
    lookout.GetTransform().SetPosition({10, 0, 0});
    VaroCameraZone& zone = MakeZone("Lookout zone", 8, 10);
    zone.m_target = &lookout;
    hero->GetTransform().SetPosition({14, 0, 0});
    zone.OnHeroEnter();
    // Five frames are enough for the full look-ahead, though the camera itself is still on its
    // way.
    Step(5);
    ASSERT_EQ(follow->LookAheadDist(), Vec3(3, 0, 0));

    // Destroyed at once, so the very next frame already runs without a hero. The zone stays
    // current and its target still leads the camera to 10 + 3 = 13.
    SceneObject::DestroyImmediate(hero);
    Step(300);
    EXPECT_EQ(follow->LookAheadDist(), Vec3(3, 0, 0));
    EXPECT_NEAR(CameraAt().x, 13.0f, 0.05f);
    EXPECT_EQ(Errors(), 0u);
}

// Camera zones: which one is current and how it zooms.
class CameraLevelZoneTest : public CameraLevelFollowTest {};

TEST_F(CameraLevelZoneTest, TheZoneEnteredLastIsCurrent) {
    VaroCameraZone& outer = MakeZone("Outer", 0, 20);
    VaroCameraZone& inner = MakeZone("Inner", 0, 4);
    EXPECT_EQ(VaroCameraZone::getCurrent(), nullptr);
    outer.OnHeroEnter();
    inner.OnHeroEnter();
    EXPECT_EQ(VaroCameraZone::getCurrent(), &inner);
    inner.OnHeroExit();
    EXPECT_EQ(VaroCameraZone::getCurrent(), &outer);
    outer.OnHeroExit();
    EXPECT_EQ(VaroCameraZone::getCurrent(), nullptr);

    // Entering twice counts twice; one exit takes every entry of the zone away.
    outer.OnHeroEnter();
    inner.OnHeroEnter();
    outer.OnHeroEnter();
    // The list is now outer, inner, outer. The exit below removes both outer entries, not just the
    // latest, which leaves inner as the last one.
    EXPECT_EQ(VaroCameraZone::ActiveZones().size(), 3u);
    outer.OnHeroExit();
    EXPECT_EQ(VaroCameraZone::getCurrent(), &inner);

    // A destroyed zone is no longer current; a level reset empties the list.
    outer.OnHeroEnter();
    SceneObject::Destroy(&outer.Object());
    // The frame lets the destruction take effect before the list is looked at.
    Step();
    EXPECT_EQ(VaroCameraZone::getCurrent(), &inner);
    VaroMono::LevelReset();
    EXPECT_EQ(VaroCameraZone::getCurrent(), nullptr);
}

TEST_F(CameraLevelZoneTest, TheZoomFollowsThePointAcrossTheBoxAndClampsAtItsEdges) {
    VaroCameraZone& zone = MakeZone("Zoom", 10, 4);
    zone.m_UseZoom = true;
    zone.m_Zoom = Curve::Linear(0, 1, 1, 0.5f);
    // The box spans 8 to 12 and the curve falls from 1 to 0.5 across it: 9 is a quarter of the
    // way, so 1 - 0.5 x 0.25 = 0.875. Points at 0 and 20 get the values of the nearer edge.
    const struct {
        float x, zoom;
    } points[] = {{0, 1}, {8, 1}, {9, 0.875f}, {10, 0.75f}, {12, 0.5f}, {20, 0.5f}};
    for (const auto& p : points) {
        // The height of 3 and the depth lie outside the box as well; only the position along x
        // counts.
        EXPECT_FLOAT_EQ(zone.GetCurrentZoom({p.x, 3, -10}), p.zoom) << p.x;
    }
    // The box is in the zone's own frame: scaled twice, it spans 6 to 14.
    zone.GetTransform().SetLocalScale({2, 1, 1});
    // From 6 to 14, the point 7 is an eighth of the way: 1 - 0.5 x 0.125 = 0.9375.
    EXPECT_FLOAT_EQ(zone.GetCurrentZoom({7, 0, 0}), 0.9375f);

    // The field of view follows the zoom at the followed point, boards or not.
    zone.GetTransform().SetLocalScale({1, 1, 1});
    zone.OnHeroEnter();
    // The hero at 11 is three quarters across, which gives 0.625. The camera has no limits and
    // stays at x 0, where the zoom would be 1, so this also shows that the hero's position is
    // used.
    hero->GetTransform().SetPosition({11, 0, 0});
    Step();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f * 0.625f);
    zone.m_UseZoom = false;
    // The zone is still current here; turning its flag off is enough to get the full view back.
    Step();
    EXPECT_FLOAT_EQ(camera->fieldOfView, 60.0f);

    // Without a box there is nothing to measure across, and a factor of 1 leaves the view as it
    // is.
    SceneObject& bare = Make("No box");
    EXPECT_FLOAT_EQ(bare.AddComponent<VaroCameraZone>().GetCurrentZoom({0, 0, 0}), 1.0f);
}

} // namespace
} // namespace varo::test
