/*
 * Pins the math helpers to hand-computed values, mostly at their edges: factors outside 0 to 1,
 * empty ranges, zero vectors and angles that cross 360 degrees. The damped step is checked both as
 * a whole motion and as one step against its formula. Its velocity argument is state that the
 * caller keeps between steps.
 */
#include "platform/MathUtils.h"

#include <cmath>
#include <gtest/gtest.h>

namespace varo {
namespace {

TEST(VaroUtilsMath, ClampLerpAndStepping) {
    EXPECT_EQ(Clamp(5, 0, 3), 3.0f);
    EXPECT_EQ(Clamp01(-1), 0.0f);
    EXPECT_EQ(Lerp(2, 4, 0.5f), 3.0f);
    // The factor 2 is clamped to 1 and gives the end value 4. Unclamped it gives 2 + 2 * 2 = 6.
    EXPECT_EQ(Lerp(2, 4, 2), 4.0f);
    EXPECT_EQ(LerpUnclamped(2, 4, 2), 6.0f);
    EXPECT_EQ(Lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.5f), (Vec3{1, 2, 3}));
    EXPECT_EQ(InverseLerp(2, 4, 3), 0.5f);
    // An empty range would divide by zero, so the result is defined as 0.
    EXPECT_EQ(InverseLerp(2, 2, 3), 0.0f);
    EXPECT_EQ(MoveTowards(0, 10, 3), 3.0f);
    EXPECT_EQ(MoveTowards(0, -10, 3), -3.0f);
    EXPECT_EQ(MoveTowards(9, 10, 3), 10.0f) << "never past the target";
    // The distance is 5, so a step of 2.5 goes half way.
    EXPECT_EQ(MoveTowards(Vec2{0, 0}, Vec2{3, 4}, 2.5f), (Vec2{1.5f, 2}));
    EXPECT_EQ(MoveTowards(Vec3{0, 0, 0}, Vec3{0, 0, 1}, 5), (Vec3{0, 0, 1}));
    EXPECT_EQ(SignOf(0), 1.0f);
    EXPECT_EQ(SignOf(-0.1f), -1.0f);
    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
}

TEST(VaroUtilsMath, AnglesInDegrees) {
    struct Case {
        // The difference is the short way round: 350 to 10 is -340 + 360 = 20. An exact half turn
        // comes out as +180, also from -90 to 90.
        float from, to, delta;
    } cases[] = {{0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {720, 45, 45}, {-90, 90, 180}};
    for (const Case& c : cases) {
        EXPECT_NEAR(DeltaAngle(c.from, c.to), c.delta, 1e-4f) << c.from << " -> " << c.to;
    }
    // Results are not wrapped: 350 + 20 * 0.5 = 360, and below the target is reached as 370, not
    // 10.
    EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
    EXPECT_NEAR(MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
    EXPECT_NEAR(MoveTowardsAngle(350, 10, 50), 370.0f, 1e-4f);
    EXPECT_NEAR(AngleBetween(Vec2{1, 0}, Vec2{0, -3}), 90.0f, 1e-4f);
    EXPECT_NEAR(SignedAngle(Vec2{1, 0}, Vec2{0, -3}), -90.0f, 1e-4f);
    EXPECT_NEAR(AngleBetween(Vec3{1, 0, 0}, Vec3{-1, 0, 0}), 180.0f, 1e-3f);
    EXPECT_EQ(AngleBetween(Vec3{}, Vec3{1, 0, 0}), 0.0f);
    EXPECT_NEAR(Repeat(-1, 360), 359.0f, 1e-4f);
}

TEST(VaroUtilsMath, CriticallyDampedStepArrivesWithoutOvershoot) {
    float x = 0.0f;
    float v = 0.0f;
    float previous = x;
    for (int i = 0; i < 120; ++i) {
        x = CriticallyDampedStep(x, 10.0f, v, 0.3f, 1.0f / 60.0f);
        EXPECT_LE(x, 10.0f);
        EXPECT_GE(x, previous) << "it only closes in";
        previous = x;
    }
    EXPECT_NEAR(x, 10.0f, 0.01f);
    // One step by the documented formula.
    v = 0.0f;
    // Here w = 4, k = 0.4, e is about 0.670 and temp = -0.4, so the value becomes about 0.062 and
    // the speed about 1.07.
    const float w = 2.0f / 0.5f;
    const float dt = 0.1f;
    const float k = w * dt;
    const float e = 1.0f / (1.0f + k + 0.48f * k * k + 0.235f * k * k * k);
    const float temp = (0.0f + w * (0.0f - 1.0f)) * dt;
    EXPECT_NEAR(CriticallyDampedStep(0.0f, 1.0f, v, 0.5f, dt), 1.0f + (-1.0f + temp) * e, 1e-6f);
    EXPECT_NEAR(v, (0.0f - w * temp) * e, 1e-6f);
    // A speed limit caps the step; no time passing changes nothing.
    v = 0.0f;
    // At most 2 units per second for 0.1 seconds is 0.2, plus one percent for rounding.
    EXPECT_LE(CriticallyDampedStep(0.0f, 100.0f, v, 1.0f, 0.1f, 2.0f), 2.0f * 0.1f * 1.01f);
    EXPECT_EQ(CriticallyDampedStep(3.0f, 100.0f, v, 1.0f, 0.0f), 3.0f);

    Vec3 vv{};
    Vec3 p{};
    for (int i = 0; i < 200; ++i) {
        p = CriticallyDampedStep(p, Vec3{3, 4, 0}, vv, 0.2f, 1.0f / 60.0f);
    }
    EXPECT_NEAR(p.x, 3.0f, 1e-3f);
    EXPECT_NEAR(p.y, 4.0f, 1e-3f);
}

TEST(VaroUtilsMath, SlerpTurnsByTheFractionOfTheAngle) {
    const Vec3 half = Slerp(Vec3{2, 0, 0}, Vec3{0, 4, 0}, 0.5f);
    EXPECT_NEAR(half.Length(), 3.0f, 1e-4f) << "the length changes linearly";
    EXPECT_NEAR(std::atan2(half.y, half.x) * kRadToDeg, 45.0f, 1e-3f);
    const Vec3 clamped = Slerp(Vec3{2, 0, 0}, Vec3{0, 4, 0}, 5);
    EXPECT_NEAR(clamped.x, 0.0f, 1e-5f);
    EXPECT_NEAR(clamped.y, 4.0f, 1e-5f);
    // Opposite vectors define no single plane to turn in. The halfway result must still have
    // length 1 and stand at a right angle to both.
    const Vec3 opposite = Slerp(Vec3{1, 0, 0}, Vec3{-1, 0, 0}, 0.5f);
    EXPECT_NEAR(opposite.Length(), 1.0f, 1e-4f);
    EXPECT_NEAR(opposite.x, 0.0f, 1e-4f);

    const Quat q = Slerp(Quat::Euler(0, 0, 10), Quat::Euler(0, 0, 110), 0.25f);
    EXPECT_NEAR(q.EulerAngles().z, 35.0f, 1e-3f);
    // The short way from 350 to 30 is 40 degrees through zero, so half of it ends at 10.
    const Quat shortWay = Slerp(Quat::Euler(0, 0, 350), Quat::Euler(0, 0, 30), 0.5f);
    EXPECT_NEAR(DeltaAngle(0, shortWay.EulerAngles().z), 10.0f, 1e-3f);
}

} // namespace
} // namespace varo
