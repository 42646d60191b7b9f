/*
 * Runs a VaroPlatform along a three-point route frame by frame and checks its waits, its speed
 * near the ends, its wait for a rider, the retry and the pause. Route builds the platform with its
 * points and moving part and activates it last; the tests then step frames and read the part's
 * position, the target index and the wait left. Run gathers those readings into a list of
 * departures, so a whole trip can be compared with a table. LevelReset and LevelPause are static
 * calls that reach the platform without being handed it.
 */
#include "mechanisms/MechanismFixture.h"
#include "mechanisms/VaroPlatform.h"
#include "platform/audio/AudioSource.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace varo::test {
namespace {

class PlatformTest : public MechanismFixture {
protected:
    // A route A (0, 0), B (4, 0), C (8, 0) at 2 units per second; the moving part is a magnet
    // deck when `withMagnet`, else a plain object.
    VaroPlatform& Route(bool loop, bool waitForPlayer = false, bool withMagnet = false) {
        SceneObject& root = Make("Route");
        // The root stays inactive while it is filled, so the platform is set up with its speed,
        // points and moving part already in place.
        root.SetActive(false);
        root.AddComponent<AudioSource>();
        auto& platform = root.AddComponent<VaroPlatform>();
        platform.m_Speed = 2.0f;
        platform.m_Loop = loop;
        platform.m_waitForPlayer = waitForPlayer;
        platform.audioMoving = ClipHandle("PlatformHum");
        for (int i = 0; i < 3; ++i) {
            SceneObject& p = Make("P" + std::to_string(i), &root);
            p.GetTransform().SetPosition({4.0f * static_cast<float>(i), 0.0f, 0.0f});
            platform.m_Points.emplace_back(&p);
        }
        // The deck is made at (50, 50), off the route, so finding it at x = 0 later shows that the
        // set-up moved it to A.
        SceneObject* part = withMagnet ? &MagnetDeck("Deck", {50.0f, 50.0f}, 4.0f).Object() : &Make("Part");
        platform.m_Platform.Reset(part);
        root.SetActive(true);
        return platform;
    }
    float PartX(const VaroPlatform& p) const { return p.m_Platform->GetTransform().Position().x; }

    struct Departure {
        int target;
        float wait;
        float time; // game time of the departure choice
    };
    // Steps `frames` frames and lists every change of target with the wait chosen for it.
    std::vector<Departure> Run(VaroPlatform& p, int frames) {
        std::vector<Departure> out;
        // Starting from the current target keeps it out of the list. Times count from this call,
        // and the wait is read in the very frame the target changes, before any of it has run
        // down, so the tests can compare it exactly.
        int target = p.m_CurTargetPointIndex;
        for (int i = 1; i <= frames; ++i) {
            Step();
            if (p.m_CurTargetPointIndex != target) {
                target = p.m_CurTargetPointIndex;
                out.push_back({target, p.m_WaitTimeLeft, static_cast<float>(i) * kDt});
            }
        }
        return out;
    }
};

TEST_F(PlatformTest, TravelsThereAndBackWaitingAtEveryPoint) {
    VaroPlatform& p = Route(false);
    EXPECT_EQ(PartX(p), 0.0f) << "set-up puts it on the first point";
    const std::vector<Departure> d = Run(p, 1000);
    ASSERT_GE(d.size(), 5u);
    // The route starts with A as its target: after the start wait it picks B and waits another
    // 0.25 s before moving. From then on a turn at C or A gets 1 s and the stop at B 0.25 s.
    const int targets[] = {1, 2, 1, 0, 1};
    const float waits[] = {0.25f, 0.25f, 1.0f, 0.25f, 1.0f};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(d[i].target, targets[i]) << i;
        EXPECT_FLOAT_EQ(d[i].wait, waits[i]) << i;
    }
    EXPECT_NEAR(d[0].time, 1.0f, 0.05f) << "the start wait";
    // Each leg of 4 units: eased over the unit next to an end, full speed elsewhere.
    const float easedUnit = 1.0f / 2.0f * std::log(1.0f / 0.2f) / 0.8f;
    // At distance d from an end the speed is 2 * (0.2 + 0.8 d), so the eased unit takes ln(5) /
    // 1.6, about 1.01 s. With 1.5 s for the other 3 units and the 0.25 s wait, the leg from A to B
    // comes to about 2.76 s.
    EXPECT_NEAR(d[1].time - d[0].time, 0.25f + 1.5f + easedUnit, 0.06f);
}

TEST_F(PlatformTest, SpeedRampsNearTheEndsOfTheRouteOnly) {
    VaroPlatform& p = Route(false);
    EXPECT_FLOAT_EQ(p.EasedSpeed(0.0f), 0.4f);
    EXPECT_FLOAT_EQ(p.EasedSpeed(0.5f), 1.2f);
    EXPECT_FLOAT_EQ(p.EasedSpeed(3.0f), 2.0f);
    ASSERT_TRUE(StepUntil([&] { return PartX(p) > 0.0f; }, 200));
    const float x0 = PartX(p);
    Step();
    EXPECT_LT((PartX(p) - x0) / kDt, 0.6f) << "slow right after leaving A";
    ASSERT_TRUE(StepUntil([&] { return PartX(p) > 2.0f; }, 200));
    const float x1 = PartX(p);
    Step();
    EXPECT_NEAR((PartX(p) - x1) / kDt, 2.0f, 1e-3f) << "full speed between the ends";
    // Standing on B is exactly 4, which does not pass, so this stops on the first frame of the leg
    // to C, where a ramp at B would show.
    ASSERT_TRUE(StepUntil([&] { return PartX(p) > 4.0f; }, 200));
    const float x2 = PartX(p);
    Step();
    EXPECT_NEAR((PartX(p) - x2) / kDt, 2.0f, 1e-3f) << "no ramp at the middle point";
}

TEST_F(PlatformTest, ALoopGoesFromTheLastPointToTheFirstAtConstantSpeed) {
    VaroPlatform& p = Route(true);
    const std::vector<Departure> d = Run(p, 700);
    ASSERT_GE(d.size(), 4u);
    // The target after C is 0, not 1 as on the route there and back. That return leg is 8 units
    // long, so only the two 4-unit legs are timed below.
    const int targets[] = {1, 2, 0, 1};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(d[i].target, targets[i]) << i;
        EXPECT_FLOAT_EQ(d[i].wait, 0.25f) << i;
    }
    EXPECT_NEAR(d[1].time - d[0].time, 0.25f + 2.0f, 0.05f) << "4 units at 2 per second, no ramp";
    EXPECT_NEAR(d[2].time - d[1].time, 0.25f + 2.0f, 0.05f);
}

TEST_F(PlatformTest, WaitsForTheHeroOncePerSetUp) {
    Floor();
    VaroHero& hero = SpawnHero({-20.0f, kFeet + 0.02f});
    VaroPlatform& p = Route(false, true, true);
    ASSERT_TRUE(p.m_magnet);
    // 150 frames are 3 s, well past the 1 s start wait, so only the missing rider can still be
    // holding it.
    Step(150);
    EXPECT_EQ(PartX(p), 0.0f) << "stays on A while nobody rides it";
    EXPECT_TRUE(p.m_wait);
    EXPECT_TRUE(p.audioSource->IsPlaying()) << "its sound runs while it waits";
    // The hero boards: it leaves.
    hero.GetTransform().SetPosition({0.0f, 0.5f + kFeet + 0.05f, 0.0f});
    ASSERT_TRUE(StepUntil([&] { return PartX(p) > 0.5f; }, 100));
    EXPECT_FALSE(p.m_wait);
    EXPECT_NEAR(hero.GetTransform().Position().x, PartX(p), 0.2f) << "carried";
    // A retry mid-trip: back on A, waiting for him again.
    Step(30);
    VaroMono::LevelReset();
    EXPECT_EQ(PartX(p), 0.0f);
    EXPECT_TRUE(p.m_wait);
    EXPECT_EQ(p.m_CurTargetPointIndex, 0);
    EXPECT_FLOAT_EQ(p.m_WaitTimeLeft, 1.0f);
}

TEST_F(PlatformTest, PauseHoldsItAndTooShortARouteNeverMoves) {
    VaroPlatform& p = Route(false);
    ASSERT_TRUE(StepUntil([&] { return PartX(p) > 1.0f; }, 200));
    VaroMono::LevelPause(true);
    const float x = PartX(p);
    Step(20);
    EXPECT_EQ(PartX(p), x);
    VaroMono::LevelPause(false);
    Step();
    EXPECT_GT(PartX(p), x);
    // With a single point left there is nowhere to go: the part stays where it is mid-route and is
    // not put back on that point.
    p.m_Points.resize(1);
    const float y = PartX(p);
    Step(20);
    EXPECT_EQ(PartX(p), y);
}

} // namespace
} // namespace varo::test
