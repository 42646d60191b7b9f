/*
 * Checks a camera shake from its trigger to its end: how strong it is, how long it lasts, and what
 * replaces or prevents it. A shaker registers itself on its first frame, and the static call then
 * reaches it without a reference. The distance from the shake's origin sets the strength, and the
 * chosen preset sets the size, duration and number of segments.
 */
#include "camera/ShakeCam.h"
#include "platform/Log.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

class CameraLevelShakeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject& o = Make("Shaker");
        shaker = &o.AddComponent<ShakeCam>();
        // The curve gives the part taken away: 1 - 0.2 = 0.8 close by, 1 - 0.4 = 0.6 half way and
        // 1 - 0.6 = 0.4 far off.
        shaker->shakeAttenuation = Curve::Linear(0, 0.2f, 1, 0.6f);
        shaker->datas = {{1.0f, 0.5f, 5}, {0.3f, 1.0f, 8}};
        Step(); // registers on its first frame
    }
    ShakeCam* shaker = nullptr;
};

TEST_F(CameraLevelShakeTest, TheStrengthFallsOffWithThePlanarDistance) {
    ASSERT_EQ(ShakeCam::Single(), shaker);
    const struct {
        Vec3 from;
        float strength;
    } cases[] = {
        {{5, 0, 0}, 0.8f},   // nearer than minDistance: the curve's first key
        {{30, 0, 0}, 0.6f},  // half way: 1 - curve(0.5)
        {{0, 30, 90}, 0.6f}, // depth does not count
        {{70, 0, 0}, 0.4f},  // beyond maxDistance: the last key
    };
    for (const auto& c : cases) {
        ShakeCam::Shake(0, c.from);
        EXPECT_FLOAT_EQ(shaker->Attenuation(), c.strength) << c.from.x << ", " << c.from.y;
    }
}

TEST_F(CameraLevelShakeTest, AShakeRunsItsSegmentsOverItsDurationAndMovesTheObject) {
    ShakeCam::Shake(0, {30, 0, 0}); // amount 1, 0.5 s, 5 segments, strength 0.6
    int frames = 0;
    float largestStep = 0.0f;
    Vec3 before = shaker->GetTransform().LocalPosition();
    // The frame count ends the loop even if the shake never does.
    while (shaker->IsShaking() && frames < 100) {
        Step();
        ++frames;
        const Vec3 now = shaker->GetTransform().LocalPosition();
        largestStep = std::max(largestStep, (now - before).Length());
        before = now;
    }
    // Half a second is 30 frames at 60 a second; the upper bound leaves about one more frame for
    // each of the five segments.
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 36);
    EXPECT_EQ(shaker->ShakeDone(), 5);
    EXPECT_GT(largestStep, 0.05f);
    EXPECT_LE(largestStep, 0.6f + 1e-4f); // never more than amount x strength in a frame
    EXPECT_EQ(shaker->GetTransform().LocalPosition().z, 0.0f);
}

TEST_F(CameraLevelShakeTest, ANewShakeReplacesTheRunningOne) {
    ShakeCam::Shake(0, {0, 0, 0});
    Step(12);
    ASSERT_GT(shaker->ShakeDone(), 0);
    shaker->ShakeIt(1, {70, 0, 0});
    EXPECT_EQ(shaker->currentShake, 1);
    // The first shake had finished at least one segment, so a zero here shows that the count
    // starts afresh with the new preset.
    EXPECT_EQ(shaker->ShakeDone(), 0);
    EXPECT_FLOAT_EQ(shaker->Attenuation(), 0.4f);
    Step(12);
    EXPECT_TRUE(shaker->IsShaking()); // preset 1 lasts a second
}

TEST_F(CameraLevelShakeTest, AMissingPresetOrShakerShakesNothing) {
    // The fixture has presets 0 and 1, so 2 is the first index without one.
    shaker->ShakeIt(2, {});
    EXPECT_FALSE(shaker->IsShaking());
    EXPECT_TRUE(log.Contains("ShakeCam on \"Shaker\" has no shake preset 2", LogLevel::Warning));

    SceneObject::Destroy(&shaker->Object());
    // After this frame the destroyed shaker must no longer be registered, or the static call below
    // would still reach it.
    Step();
    EXPECT_EQ(ShakeCam::Single(), nullptr);
    ShakeCam::Shake(0, {}); // nothing to shake, and no trouble
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
