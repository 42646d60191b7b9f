/*
 * Checks how a Body moves its object and how the object's transform, settings and colliders act
 * back on it. Tests place boxes, change a body or transform, advance the world and compare
 * positions with hand-worked values. Fifty steps make one second, so a step lasts 0.02 s and
 * speeds turn into distances directly. The last test loads bodies and colliders from scene JSON
 * instead of building them in code.
 */
#include "physics/PhysicsFixture.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Physics.h"

#include <cmath>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

class PhysicsBodies : public PhysicsTest {};

TEST_F(PhysicsBodies, ADynamicBoxFallsAndRestsOnTheGround) {
    Box("Ground", {0, -0.5f}, {10, 1});
    SceneObject& box = Box("Box", {0, 3}, {1, 1}, Mover::Dynamic);
    box.GetTransform().SetLocalPosition({0, 3, 7}); // z is kept
    Step(10);
    const float falling = box.GetTransform().Position().y;
    EXPECT_LT(falling, 3.0f);
    EXPECT_LT(box.GetComponent<Body>()->Velocity().y, -1.0f);
    Step(150);
    const Vec3 rest = box.GetTransform().Position();
    // The ground's top is at -0.5 + 0.5 = 0 and the box is half a unit from centre to edge, so it
    // rests with its centre at 0.5.
    EXPECT_NEAR(rest.y, 0.5f, 0.02f);
    EXPECT_NEAR(rest.x, 0.0f, 1e-3f);
    EXPECT_EQ(rest.z, 7.0f);
    EXPECT_NEAR(box.GetTransform().EulerAngles().z, 0.0f, 0.01f);
    EXPECT_FALSE(box.GetComponent<Body>()->IsAwake()) << "a resting body sleeps";
}

TEST_F(PhysicsBodies, BodyTypesAndSettingsDecideHowTheyMove) {
    SceneObject& kinematic = Box("Kinematic", {0, 0}, {1, 1}, Mover::Kinematic);
    kinematic.GetComponent<Body>()->SetVelocity({1, 0});
    SceneObject& still = Box("Static", {3, 0}, {1, 1}, Mover::Static);
    still.GetComponent<Body>()->SetVelocity({1, 1});
    SceneObject& floating = Box("Floating", {6, 0}, {1, 1}, Mover::Dynamic);
    floating.GetComponent<Body>()->SetGravityScale(0);
    SceneObject& parked = Box("Parked", {9, 0}, {1, 1}, Mover::Dynamic);
    parked.GetComponent<Body>()->SetSimulated(false);
    SceneObject& spinner = Box("Spinner", {12, 0}, {1, 1}, Mover::Dynamic);
    Body& spin = *spinner.GetComponent<Body>();
    spin.SetGravityScale(0);
    spin.SetAngularVelocity(90);
    // Drag would slow the spin, and the angle after one second would fall short of 90 degrees.
    spin.SetAngularDrag(0);
    Step(50); // one second
    EXPECT_NEAR(kinematic.GetTransform().Position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(kinematic.GetTransform().Position().y, 0.0f, 1e-6f) << "no gravity on kinematic bodies";
    EXPECT_EQ(still.GetTransform().Position(), (Vec3{3, 0, 0}));
    EXPECT_EQ(floating.GetTransform().Position(), (Vec3{6, 0, 0}));
    EXPECT_EQ(parked.GetTransform().Position(), (Vec3{9, 0, 0}));
    EXPECT_FALSE(Physics::OverlapPoint({9, 0})) << "a body out of the simulation leaves queries too";
    EXPECT_NEAR(spinner.GetTransform().EulerAngles().z, 90.0f, 0.5f);
    EXPECT_NEAR(spin.AngularVelocity(), 90.0f, 1e-3f);
    spin.SetFreezeRotation(true);
    // The speed is set again after freezing, so an unchanged angle shows that the freeze holds
    // against a new spin, not just that the old one stopped.
    spin.SetAngularVelocity(90);
    Step(10);
    EXPECT_NEAR(spinner.GetTransform().EulerAngles().z, 90.0f, 0.5f);
}

TEST_F(PhysicsBodies, ForcesAndImpulsesFollowTheMass) {
    SceneObject& o = Box("O", {0, 0}, {1, 1}, Mover::Dynamic);
    Body& body = *o.GetComponent<Body>();
    body.SetGravityScale(0);
    body.SetMass(2);
    Step();
    body.AddForce({2, 0}, ForceMode::Impulse);
    // Impulse over mass: 2 / 2 = 1. It is read before another step runs.
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-5f) << "an impulse acts at once";
    body.SetVelocity({0, 0});
    body.AddForce({10, 0});
    Step();
    // Without a mode the force acts over the step: 10 / 2 * 0.02 = 0.1.
    EXPECT_NEAR(body.Velocity().x, 10.0f / 2.0f * 0.02f, 1e-5f);
    body.mass = 4; // a direct write is seen at the next step
    Step();
    body.SetVelocity({0, 0});
    body.AddForce({4, 0}, ForceMode::Impulse);
    // 4 / 4 = 1; had the direct write been missed, the old mass of 2 would give 2.
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsBodies, MovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    SceneObject& o = Box("O", {0, 0}, {1, 1}, Mover::Dynamic);
    Body& body = *o.GetComponent<Body>();
    body.SetGravityScale(0);
    body.SetVelocity({1, 0});
    Step();
    o.GetTransform().SetPosition({10, 5, 0});
    o.GetTransform().SetEulerAngles({0, 0, 30});
    Step();
    // The new position plus one step of the kept velocity: 10 + 1 * 0.02 = 10.02.
    EXPECT_NEAR(o.GetTransform().Position().x, 10.02f, 1e-4f);
    EXPECT_NEAR(o.GetTransform().Position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(body.Rotation(), 30.0f, 1e-3f);
    EXPECT_NEAR(body.Velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsBodies, CollidersOnChildrenMoveWithTheBody) {
    SceneObject& hero = Make("Hero");
    hero.AddComponent<Body>().SetGravityScale(0);
    SceneObject& foot = Make("Foot", &hero);
    foot.GetTransform().SetLocalPosition({0, -1, 0});
    // The collider sits on a child without a Body, so it has to find the one on its parent and
    // move with it.
    auto& shape = foot.AddComponent<BoxCollider>();
    shape.size = {1, 0.5f};
    hero.GetComponent<Body>()->SetVelocity({2, 0});
    Step(25);
    EXPECT_NEAR(foot.GetTransform().Position().x, 1.0f, 1e-3f);
    const RaycastHit hit = Physics::Raycast({1, -5}, {0, 1}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider, &shape);
    // After 25 steps at speed 2 the foot is at (1, -1). The ray comes from below and meets its
    // lower edge, at -1 - 0.25 = -1.25.
    EXPECT_NEAR(hit.point.y, -1.25f, 0.02f);
    EXPECT_EQ(shape.AttachedBody(), hero.GetComponent<Body>());
    EXPECT_EQ(hero.GetComponent<Body>()->AttachedColliders(), (std::vector<Collider*>{&shape}));
}

TEST_F(PhysicsBodies, RemovingTheBodyLeavesItsCollidersPlacedByTheirTransform) {
    SceneObject& o = Box("O", {0, 0}, {1, 1}, Mover::Dynamic);
    Step(5);
    SceneObject::Destroy(o.GetComponent<Body>());
    // Destroy takes effect at the end of the frame, so the body may still move the object here.
    // The height is read after this step for that reason.
    Step();
    const float y = o.GetTransform().Position().y;
    Step(10);
    // Exact equality is meant: without a body nothing moves the object, not even by a rounding
    // error.
    EXPECT_EQ(o.GetTransform().Position().y, y);
    EXPECT_EQ(o.GetComponent<Collider>()->AttachedBody(), nullptr);
    EXPECT_TRUE(Physics::OverlapPoint({0, y}));
}

TEST_F(PhysicsBodies, SceneDataSetsBodiesAndColliders) {
    LoadSceneJson(R"({"objects": [
        {"name": "Crate", "layer": "Enemies", "position": [0, 5, 0], "components": [
            {"type": "Body", "bodyType": "Kinematic", "mass": 3, "gravityScale": 0.5, "freezeRotation": true},
            {"type": "CapsuleCollider", "size": [2, 1], "direction": "Horizontal", "offset": [0, 1],
             "isTrigger": true, "friction": 0.1, "bounciness": 0.5}]},
        {"name": "Ball", "components": [{"type": "CircleCollider", "radius": 2}]}
    ]})");
    ASSERT_TRUE(problems.empty());
    Scene& scene = *GetEngine().Scenes().ActiveScene();
    SceneObject* crate = scene.FindPath("Crate");
    ASSERT_NE(crate, nullptr);
    const Body& body = *crate->GetComponent<Body>();
    EXPECT_EQ(body.bodyType, BodyType::Kinematic);
    EXPECT_EQ(body.mass, 3.0f);
    EXPECT_TRUE(body.freezeRotation);
    const auto& capsule = *crate->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule.direction, CapsuleDirection::Horizontal);
    EXPECT_TRUE(capsule.isTrigger);
    EXPECT_EQ(capsule.offset, (Vec2{0, 1}));
    EXPECT_EQ(capsule.bounciness, 0.5f);
    EXPECT_NEAR(capsule.GetBounds().Size().x, 2.0f, 1e-5f);
    EXPECT_NEAR(capsule.GetBounds().Size().y, 1.0f, 1e-5f);
    EXPECT_NEAR(scene.FindPath("Ball")->GetComponent<CircleCollider>()->GetBounds().Size().x, 4.0f, 1e-5f);
    // The crate is at y = 5 and its collider is offset by 1, so the capsule's centre is at (0, 6).
    // The mask limits the query to the layer named in the data.
    EXPECT_EQ(Physics::OverlapPoint({0, 6}, CollisionMatrix::MaskOf({"Enemies"})), &capsule);

    // Drops what the first load left, so that the count below belongs to the second load alone.
    problems.clear();
    LoadSceneJson(R"({"objects": [{"name": "Bad", "components": [{"type": "Body", "bodyType": "Floaty"}]}]})",
                  "Bad");
    ASSERT_EQ(problems.size(), 1u);
    // The unknown enum name is reported once, under the component type and field that hold it.
    EXPECT_EQ(problems[0].field, "Body.bodyType");
}

} // namespace
} // namespace varo::test
