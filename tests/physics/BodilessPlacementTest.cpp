#include "physics/PhysicsFixture.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

using Lines = std::vector<std::string>;
using M = Mover;

class BodilessPlacement : public PhysicsTest {
protected:
    int NativeBodies() { return PhysicsWorld::Get().Native().GetBodyCount(); }
};

// Colliders without a body share one static Box2D body; they must still pair as colliders of
// different objects do, never with the colliders of their own object, and leave one by one.
TEST_F(BodilessPlacement, SharedCollidersPairByObjectAndLeaveAlone) {
    SceneObject& zone = Box("Zone", {0, 0}, {2, 2}, M::None, true);
    auto& inner = zone.AddComponent<BoxCollider>(); // same object: never reports the zone
    inner.size = {1, 1};
    SceneObject& wall = Box("Wall", {1.4f, 0}, {1, 4});
    SceneObject& post = Box("Post", {-1.4f, 0}, {1, 1});
    Journal(zone);
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone:TriggerEnter:Wall", "Zone:TriggerEnter:Post"}));
    EXPECT_EQ(NativeBodies(), 1);

    wall.GetComponent<BoxCollider>()->SetEnabled(false);
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone:TriggerExit:Wall", "Zone:TriggerStay:Post"}));
    EXPECT_TRUE(zone.GetComponent<BoxCollider>()->IsTouching(*post.GetComponent<BoxCollider>()));
    EXPECT_FALSE(Physics::OverlapPoint({1.8f, 1.5f}));
    EXPECT_EQ(Errors(), 0u);
}

// The first move gives the object a static body of its own; its colliders go along and the
// pairs they are in carry on (no exit, no new enter), solid contacts with a resting box too.
TEST_F(BodilessPlacement, AMovedObjectTakesItsCollidersAlongAndKeepsItsPairs) {
    SceneObject& ground = Box("Ground", {0, 0}, {10, 1});
    auto& rim = ground.AddComponent<BoxCollider>();
    rim.size = {1, 1};
    rim.offset = {4.5f, 1};
    rim.isTrigger = true;
    SceneObject& still = Box("Still", {-6, 0}, {1, 1});
    SceneObject& crate = Box("Crate", {0, 1}, {1, 1}, M::Dynamic);
    Journal(crate);
    Journal(still);
    Step(30);
    Take();
    EXPECT_EQ(NativeBodies(), 2); // the shared body and the crate's

    for (int i = 0; i < 10; ++i) {
        ground.GetTransform().Translate({-0.1f, 0, 0});
        Step();
    }
    const Lines lines = Take();
    EXPECT_EQ(NativeBodies(), 3);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Crate:ContactStay:Ground"), 10);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Still:ContactEnter:Ground"), 1);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Crate:ContactExit"), std::string::npos) << line;
        EXPECT_EQ(line.find("Crate:ContactEnter"), std::string::npos) << line;
    }
    // Both colliders of the ground moved; the other object stayed where it was.
    EXPECT_TRUE(Physics::OverlapPoint({3.9f, 1}));
    EXPECT_FALSE(Physics::OverlapPoint({4.8f, 1}));
    EXPECT_TRUE(Physics::OverlapPoint({-6, 0}));
    EXPECT_NEAR(crate.GetTransform().Position().y, 1.0f, 0.05f);
    EXPECT_EQ(Errors(), 0u);
}

// A level's worth of pairs made at once, more than a handful: each reports once, in creation
// order, and a kinematic body that a step carries onto a collider made for that step is seen in
// that step.
TEST_F(BodilessPlacement, ManyPairsMadeAtOnceReportOnceInCreationOrder) {
    SceneObject& sweeper = Box("Sweeper", {-3, 5}, {1, 1}, M::Kinematic);
    SceneObject& gate = Box("Gate", {-3, 6.6f}, {1, 1}, M::None, true);
    Journal(gate);
    Lines enters{"Gate:TriggerEnter:Sweeper"};
    Lines stays{"Gate:TriggerStay:Sweeper"};
    for (int i = 0; i < 80; ++i) {
        const std::string n = std::to_string(i);
        Journal(Box("A" + n, {static_cast<float>(i) * 5.0f, 0}, {2, 2}, M::None, true));
        Box("B" + n, {static_cast<float>(i) * 5.0f + 1.0f, 0}, {2, 2});
        enters.push_back("A" + n + ":TriggerEnter:B" + n);
        stays.push_back("A" + n + ":TriggerStay:B" + n);
    }
    sweeper.GetComponent<Body>()->SetVelocity({0, 50}); // a unit a step: from apart to inside
    Step();
    EXPECT_EQ(Take(), enters);
    sweeper.GetComponent<Body>()->SetVelocity({0, 0});
    Step();
    EXPECT_EQ(Take(), stays);
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
