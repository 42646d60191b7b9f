#include "physics/PhysicsFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace varo::test {
namespace {

// Keeps whether the sensor is inside, as its trigger events say.
class InsideProbe : public Component {
public:
    void OnTriggerEnter(Collider& /*other*/) override {
        inside = true;
        ++enters;
    }
    void OnTriggerExit(Collider& /*other*/) override {
        inside = false;
        ++exits;
    }
    bool inside = false;
    int enters = 0;
    int exits = 0;
};

// How the carrier moves its bodiless sensor, one physics step at a time.
enum class Carry {
    Slide,          // no body: the carrier's transform slides
    SlideGrandson,  // the same, with the sensor two levels down
    Turn,           // no body: the carrier's transform turns about z
    KinematicSlide, // a kinematic body on the carrier, moved by its velocity
    KinematicMoved, // a kinematic body on the carrier, moved by its transform
    KinematicTurn,  // a kinematic body on the carrier, turned by its angular velocity
};

struct FollowCase {
    const char* name;
    Carry carry;
    Mover post; // what the sensor passes over
};

class TriggerFollow : public PhysicsTest, public ::testing::WithParamInterface<FollowCase> {};

// The sensor, a circle of radius 0.5, passes over a post of the same size; whatever moves its
// carrier, its events must follow where it is now: inside exactly while the two centres are
// closer than 1. Slides pass the post at (0, 0) at 0.1 per step; turns sweep the sensor on a
// circle of radius 2 around (0, -2) at 3 degrees per step, through the post.
TEST_P(TriggerFollow, EventsFollowTheMovingParent) {
    const FollowCase& c = GetParam();
    const bool turning = c.carry == Carry::Turn || c.carry == Carry::KinematicTurn;
    SceneObject& post = Make("Post");
    if (c.post != Mover::None) {
        Body& body = post.AddComponent<Body>();
        body.bodyType = c.post == Mover::Dynamic ? BodyType::Dynamic : BodyType::Static;
        body.gravityScale = 0.0f;
    }
    post.AddComponent<CircleCollider>();

    SceneObject& carrier = Make("Carrier");
    carrier.GetTransform().SetPosition(turning ? Vec3{0, -2, 0} : Vec3{-4.05f, 0, 0});
    SceneObject* parent = &carrier;
    Vec3 offset = turning ? Vec3{2, 0, 0} : Vec3{1, 0, 0};
    if (c.carry == Carry::SlideGrandson) {
        parent = &Make("Middle", &carrier);
        parent->GetTransform().SetLocalPosition({0.5f, 0, 0});
        offset = {0.5f, 0, 0};
    }
    SceneObject& sensor = Make("Sensor", parent);
    sensor.GetTransform().SetLocalPosition(offset);
    sensor.AddComponent<CircleCollider>().isTrigger = true;
    InsideProbe& probe = sensor.AddComponent<InsideProbe>();

    const bool kinematic = c.carry == Carry::KinematicSlide || c.carry == Carry::KinematicMoved ||
                           c.carry == Carry::KinematicTurn;
    if (kinematic) {
        Body& body = carrier.AddComponent<Body>();
        body.bodyType = BodyType::Kinematic;
    }
    Step(40); // a dynamic post falls asleep
    ASSERT_EQ(probe.enters, 0);

    if (c.carry == Carry::KinematicSlide) {
        carrier.GetComponent<Body>()->SetVelocity({5, 0});
    } else if (c.carry == Carry::KinematicTurn) {
        carrier.GetComponent<Body>()->SetAngularVelocity(150.0f);
    }
    for (int i = 0; i < 60; ++i) {
        if (c.carry == Carry::Turn) {
            carrier.GetTransform().SetLocalEulerAngles({0, 0, 3.0f * static_cast<float>(i + 1)});
        } else if (c.carry == Carry::Slide || c.carry == Carry::SlideGrandson ||
                   c.carry == Carry::KinematicMoved) {
            carrier.GetTransform().Translate({0.1f, 0, 0});
        }
        Step();
        const Vec3 at = sensor.GetTransform().Position();
        const bool overlapping = std::hypot(at.x, at.y) < 1.0f;
        ASSERT_EQ(probe.inside, overlapping)
            << "step " << i << ", sensor at (" << at.x << ", " << at.y << ")";
    }
    EXPECT_EQ(probe.enters, 1);
    EXPECT_EQ(probe.exits, 1);
    EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Carriers, TriggerFollow,
    ::testing::Values(FollowCase{"SlideOverBodiless", Carry::Slide, Mover::None},
                      FollowCase{"SlideOverStatic", Carry::Slide, Mover::Static},
                      FollowCase{"SlideOverSleepingDynamic", Carry::Slide, Mover::Dynamic},
                      FollowCase{"GrandsonOverBodiless", Carry::SlideGrandson, Mover::None},
                      FollowCase{"TurnOverBodiless", Carry::Turn, Mover::None},
                      FollowCase{"KinematicSlideOverBodiless", Carry::KinematicSlide, Mover::None},
                      FollowCase{"KinematicSlideOverSleepingDynamic", Carry::KinematicSlide, Mover::Dynamic},
                      FollowCase{"KinematicMovedOverBodiless", Carry::KinematicMoved, Mover::None},
                      FollowCase{"KinematicTurnOverStatic", Carry::KinematicTurn, Mover::Static}),
    [](const auto& tp) { return std::string(tp.param.name); });

} // namespace
} // namespace varo::test
