#include "physics/PhysicsFixture.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

using Lines = std::vector<std::string>;
using M = Mover;

class PhysicsTeardown : public PhysicsTest {
protected:
    int NativeBodies() { return PhysicsWorld::Get().Native().GetBodyCount(); }
};

// When everything with a collider or a body has gone, the world is made afresh: what comes
// next pairs, collides and answers queries as in a new engine, and nothing of the old is left.
TEST_F(PhysicsTeardown, AWorldEmptiedAsAWholeWorksAsNew) {
    std::vector<SceneObject*> all = {&Box("Zone", {0, 0}, {2, 2}, M::None, true),
                                     &Box("Wall", {1.4f, 0}, {1, 4}), &Box("Post", {-6, 0}, {1, 1})};
    Journal(*all[0]);
    Step();
    EXPECT_EQ(Take(), (Lines{"Zone:TriggerEnter:Wall"}));
    for (SceneObject* o : all) {
        SceneObject::DestroyImmediate(o);
    }
    Take();
    EXPECT_EQ(NativeBodies(), 0);
    EXPECT_FALSE(Physics::OverlapPoint({-6, 0}));

    SceneObject& zone = Box("Zone", {0, 0}, {2, 2}, M::None, true);
    SceneObject& ground = Box("Ground", {1.4f, -3}, {10, 1});
    SceneObject& crate = Box("Crate", {1.4f, 0}, {1, 1}, M::Dynamic);
    Journal(zone);
    Journal(crate);
    Step(60);
    const Lines lines = Take();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Zone:TriggerEnter:Crate"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Zone:TriggerExit:Crate"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Crate:ContactEnter:Ground"), 1);
    EXPECT_NEAR(crate.GetTransform().Position().y, -2.0f, 0.05f);
    const RaycastHit hit = Physics::Raycast({-3, 5}, {0, -1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(&hit.collider->Object(), &ground);
    EXPECT_EQ(NativeBodies(), 2); // the shared body and the crate's
    EXPECT_EQ(Errors(), 0u);
}

// A collider that leaves while others stay is out of Box2D before anything uses it again: no
// query finds it and the box resting on it falls at the next step.
TEST_F(PhysicsTeardown, ALeavingColliderIsGoneBeforeTheNextUse) {
    SceneObject& left = Box("Left", {-3, 0}, {4, 1});
    Box("Right", {3, 0}, {4, 1});
    SceneObject& crate = Box("Crate", {-3, 1}, {1, 1}, M::Dynamic);
    Journal(crate);
    Step(30);
    Take();
    const float rested = crate.GetTransform().Position().y;
    EXPECT_NEAR(rested, 1.0f, 0.05f);

    SceneObject::DestroyImmediate(&left);
    EXPECT_EQ(Take(), (Lines{"Crate:ContactExit:Left"}));
    EXPECT_FALSE(Physics::OverlapPoint({-4.5f, 0}));
    EXPECT_TRUE(Physics::OverlapPoint({4.5f, 0}));
    EXPECT_EQ(NativeBodies(), 2);
    Step(25);
    EXPECT_LT(crate.GetTransform().Position().y, rested - 0.5f);
    EXPECT_EQ(Take(), Lines{});

    // Many leaving at once, and a body between them: the rest of the world is as it would be.
    std::vector<SceneObject*> row;
    for (int i = 0; i < 20; ++i) {
        row.push_back(&Box("Row" + std::to_string(i), {static_cast<float>(i) * 2 - 20, -10}, {1, 1}));
    }
    SceneObject& ball = Box("Ball", {5, -8}, {1, 1}, M::Dynamic);
    Step();
    for (int i = 0; i < 10; ++i) {
        SceneObject::DestroyImmediate(row[static_cast<std::size_t>(19 - i)]);
    }
    SceneObject::DestroyImmediate(&ball);
    SceneObject::DestroyImmediate(row[0]);
    EXPECT_FALSE(Physics::OverlapPoint({18, -10}));
    EXPECT_TRUE(Physics::OverlapPoint({-18, -10}));
    EXPECT_EQ(NativeBodies(), 2);
    EXPECT_EQ(PhysicsWorld::Get().ColliderCount(), 11u);
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
