/*
 * Checks the maths of poses, rotations, matrices and curves, and the object hierarchy that poses
 * and activity pass through. Poses are set in local space and read back in world space, or the
 * other way round, so both directions of the conversion are covered. The expected values are
 * worked out by hand or come from a round trip that must return its input.
 */
#include <gtest/gtest.h>

#include "platform/Curve.h"
#include "support/EngineFixture.h"

namespace varo::test {
namespace {

// Compares component by component within tol, since rotations leave small rounding errors.
// Failures are reported at these lines, not at the caller's.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

class Transforms : public EngineTest {};

TEST_F(Transforms, WorldPoseComposesThroughParents) {
    SceneObject& parent = Make("P");
    parent.GetTransform().SetLocalPosition({10, 0, 0});
    parent.GetTransform().SetLocalRotation(Quat::Euler(0, 0, 90));
    parent.GetTransform().SetLocalScale({2, 2, 1});
    SceneObject& child = Make("C", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    // Scale comes first, then rotation, then translation: (1,0,0) becomes (2,0,0), turns by 90
    // degrees into (0,2,0) and moves to (10,2,0).
    ExpectNear(child.GetTransform().Position(), {10, 2, 0});
    ExpectNear(child.GetTransform().LossyScale(), {2, 2, 1});
    EXPECT_NEAR(child.GetTransform().EulerAngles().z, 90.0f, 1e-3f);
    ExpectNear(child.GetTransform().InverseTransformPoint(child.GetTransform().TransformPoint({3, 4, 5})), {3, 4, 5});
    // A direction is only rotated and keeps its length, while a vector is scaled as well, hence 1
    // here and 2 below.
    ExpectNear(parent.GetTransform().TransformDirection({1, 0, 0}), {0, 1, 0});
    ExpectNear(parent.GetTransform().TransformVector({1, 0, 0}), {0, 2, 0});
    child.GetTransform().SetPosition({0, 0, 0});
    ExpectNear(child.GetTransform().Position(), {0, 0, 0});
    // Undoes the parent in reverse order: (0,0,0) minus (10,0,0) is (-10,0,0), turned back by 90
    // degrees is (0,10,0), divided by the scale of 2 is (0,5,0).
    ExpectNear(child.GetTransform().LocalPosition(), {0, 5, 0});
}

TEST_F(Transforms, ReparentKeepsTheWorldPoseOrTheLocalPose) {
    SceneObject& a = Make("A");
    a.GetTransform().SetLocalPosition({5, 5, 0});
    SceneObject& b = Make("B");
    b.GetTransform().SetLocalPosition({1, 0, 0});
    b.SetParent(&a, true);
    ExpectNear(b.GetTransform().Position(), {1, 0, 0});
    EXPECT_EQ(a.FindChild("B"), &b);
    // Keeping the world pose under a turned b's local position into (1,0,0) - (5,5,0) = (-4,-5,0).
    // Passing false keeps those local numbers, which become the world position once there is no
    // parent.
    b.SetParent(nullptr, false);
    ExpectNear(b.GetTransform().Position(), {-4, -5, 0});
    EXPECT_EQ(b.Parent(), nullptr);
    b.SetParent(&a);
    a.SetParent(&b); // a cycle is refused
    EXPECT_EQ(a.Parent(), nullptr);
}

TEST_F(Transforms, ActivityFollowsTheHierarchy) {
    SceneObject& a = Make("A");
    SceneObject& b = Make("B", &a);
    SceneObject& c = Make("C", &b);
    a.SetActive(false);
    EXPECT_TRUE(c.ActiveSelf());
    EXPECT_FALSE(c.ActiveInHierarchy());
    // c was inactive only through its ancestor, so leaving that branch makes it active again
    // without touching its own flag.
    c.SetParent(nullptr);
    EXPECT_TRUE(c.ActiveInHierarchy());
    EXPECT_EQ(a.FindChild("B/C"), nullptr);
    EXPECT_EQ(a.FindChild("B"), &b);
    EXPECT_EQ(c.Path(), "C");
    EXPECT_EQ(b.Path(), "A/B");
}

TEST(MathTypes, QuaternionEulerRoundTripAndMatrixInverse) {
    for (Vec3 e : {Vec3{0, 0, 45}, Vec3{10, 20, 30}, Vec3{0, 270, 0}, Vec3{80, 0, 350}}) {
        const Vec3 back = Quat::Euler(e).EulerAngles();
        // Compares rotations instead of angles, because different Euler triples can describe the
        // same rotation.
        EXPECT_LT(Quat::Angle(Quat::Euler(back), Quat::Euler(e)), 1e-2f);
    }
    const Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(10, 20, 30), {2, 3, 4});
    const Mat4 id = m * m.Inverse();
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(id.At(r, c), r == c ? 1.0f : 0.0f, 1e-5f);
        }
    }
    ExpectNear(Mat4::Perspective(60, 1.5f, 0.1f, 100).Inverse().MultiplyPoint(
                   Mat4::Perspective(60, 1.5f, 0.1f, 100).MultiplyPoint({1, 2, -10})),
               {1, 2, -10}, 1e-3f);
}

TEST(MathTypes, CurvesInterpolateLinearlyAndClampOutside) {
    // The keys are out of time order on purpose of the lookup: they must act as (0,0), (1,10),
    // (3,0). Time 2 lies halfway from 10 down to 0 and gives 5.
    const Curve c({{1, 10}, {0, 0}, {3, 0}});
    EXPECT_FLOAT_EQ(c.Evaluate(-5), 0.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 5.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 5.0f);
    EXPECT_FLOAT_EQ(c.Evaluate(9.0f), 0.0f);
    EXPECT_FLOAT_EQ(Curve().Evaluate(1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Curve::Constant(4).Evaluate(100.0f), 4.0f);
}

} // namespace
} // namespace varo::test
