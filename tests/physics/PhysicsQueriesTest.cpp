/*
 * Checks the 2D queries: rays and lines, which report hits along a path, and overlaps, which
 * report the colliders touching a point or shape. Tests place objects with the fixture's Box,
 * query at once, and compare names, distances or counts. Except where a test steps on purpose, no
 * physics step runs before a query, so new and moved colliders must be found without one. Casts
 * order hits by distance, while overlaps give the oldest collider first.
 */
#include "physics/PhysicsFixture.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Physics.h"

#include <cmath>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

class PhysicsQueries : public PhysicsTest {
protected:
    // A miss has a null collider and becomes "none", so hits and misses can be compared in the
    // same way.
    static std::string NameOf(const Collider* c) { return c ? c->Object().Name() : std::string("none"); }
    static std::vector<std::string> Names(const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (const Collider* c : found) {
            out.push_back(NameOf(c));
        }
        return out;
    }
    static std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
        std::vector<std::string> out;
        for (const RaycastHit& h : hits) {
            out.push_back(NameOf(h.collider));
        }
        return out;
    }
};

TEST_F(PhysicsQueries, RaycastReportsTheFirstHitWithItsGeometry) {
    Box("Far", {9, 0}, {2, 2});
    Box("Wall", {5, 0}, {2, 2});
    // The wall is 2 wide around x = 5, so its face is at x = 4. The limit of 10 is in world units
    // and is not scaled by the direction's length of 2, hence a fraction of 4 / 10 = 0.4.
    const RaycastHit hit = Physics::Raycast({0, 0}, {2, 0}, 10); // the direction need not be a unit
    ASSERT_TRUE(hit);
    EXPECT_EQ(NameOf(hit.collider), "Wall");
    EXPECT_NEAR(hit.point.x, 4.0f, 0.02f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit.distance, 4.0f, 0.02f);
    EXPECT_NEAR(hit.fraction, 0.4f, 0.002f);
    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 3.5f));
    EXPECT_FALSE(Physics::Raycast({0, 0}, {0, 0}, 10)) << "no direction, no cast";
    EXPECT_EQ(NameOf(Physics::Raycast({0, 0}, {1, 0}).collider), "Wall") << "unlimited by default";

    // The line crosses x = 4 at y = 0.33, within the wall's height. That is 4 / 4.5 = 0.89 of its
    // length of 5.41, so the distance is about 4.81.
    const RaycastHit line = Physics::Linecast({0, 3}, {4.5f, 0});
    ASSERT_TRUE(line);
    EXPECT_NEAR(line.point.x, 4.0f, 0.03f);
    EXPECT_NEAR(line.fraction * std::sqrt(4.5f * 4.5f + 9.0f), line.distance, 1e-3f);
    EXPECT_FALSE(Physics::Linecast({0, 0}, {3.9f, 0}));
    // The point lies inside the wall, yet there is no path to cast along.
    EXPECT_FALSE(Physics::Linecast({4.5f, 0}, {4.5f, 0})) << "a zero-length line hits nothing";
}

TEST_F(PhysicsQueries, AllHitsComeOnceEachNearestFirst) {
    // Creation order differs from order along the ray, so the results must really be sorted. The
    // faces are at 2.5 for A, 4.5 for the capsule and 8.5 for C.
    Box("C", {9, 0}, {1, 1});
    Box("A", {3, 0}, {1, 1});
    SceneObject& pill = Make("Pill");
    pill.GetTransform().SetPosition({6, 0, 0});
    auto& capsule = pill.AddComponent<CapsuleCollider>();
    capsule.size = {1, 3};
    capsule.direction = CapsuleDirection::Horizontal; // three pieces, one collider
    const auto hits = Physics::RaycastAll({0, 0}, {1, 0}, 20);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"A", "Pill", "C"}));
    EXPECT_NEAR(hits[1].distance, 4.5f, 0.02f);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_LT(hits[1].distance, hits[2].distance);
    // The line ends at x = 7, short of C's face at 8.5. Cast from the other end, the order turns
    // round, as nearest is measured from the start.
    EXPECT_EQ(Names(Physics::LinecastAll({0, 0}, {7, 0})), (std::vector<std::string>{"A", "Pill"}));
    EXPECT_EQ(Names(Physics::LinecastAll({20, 0}, {0, 0})), (std::vector<std::string>{"C", "Pill", "A"}));
}

TEST_F(PhysicsQueries, LayerMasksChooseWhatIsSeen) {
    const int ground = Layers::NameToLayer("Ground");
    const int enemies = Layers::NameToLayer("Enemies");
    Box("Enemy", {3, 0}, {1, 1}).SetLayer(enemies);
    Box("Floor", {6, 0}, {1, 1}).SetLayer(ground);
    // One row per mask: the name the ray should report first, and how many colliders the overlap
    // box should find.
    struct Case {
        int mask;
        const char* first;
        std::size_t overlaps;
    } cases[] = {
        {kAllLayers, "Enemy", 2},
        {CollisionMatrix::MaskOf({"Ground"}), "Floor", 1},
        {CollisionMatrix::MaskOf({"Enemies", "Ground"}), "Enemy", 2},
        {CollisionMatrix::MaskOf({"Wind"}), "none", 0},
        {0, "none", 0},
    };
    for (const Case& c : cases) {
        // The mask is printed on failure to tell which row it was. An empty mask sees nothing; it
        // does not mean "no filter".
        EXPECT_EQ(NameOf(Physics::Raycast({0, 0}, {1, 0}, 10, c.mask).collider), c.first) << c.mask;
        // The area spans x from 2.5 to 6.5, which covers both boxes, so only the mask decides the
        // count.
        EXPECT_EQ(Physics::OverlapBoxAll({4.5f, 0}, {4, 1}, 0, c.mask).size(), c.overlaps) << c.mask;
    }
}

TEST_F(PhysicsQueries, CastsSkipCollidersContainingTheStartButOverlapsDoNot) {
    SceneObject& self = Box("Self", {0, 0}, {2, 2}, Mover::Dynamic);
    self.GetComponent<Body>()->SetGravityScale(0);
    Box("Wall", {5, 0}, {2, 2});
    // The ray starts at the centre of Self and leaves through its side without reporting it.
    EXPECT_EQ(NameOf(Physics::Raycast({0, 0}, {1, 0}, 10).collider), "Wall");
    EXPECT_EQ(Names(Physics::LinecastAll({0, 0}, {10, 0})), (std::vector<std::string>{"Wall"}));
    EXPECT_EQ(NameOf(Physics::Linecast({-3, 0}, {0, 0}).collider), "Self") << "from outside it is hit";
    EXPECT_EQ(Names(Physics::OverlapCircleAll({0, 0}, 0.1f)), (std::vector<std::string>{"Self"}));
    EXPECT_EQ(NameOf(Physics::OverlapPoint({0.5f, 0.5f})), "Self");

    // A capsule is one shape: from inside its straight part, its caps are not hit either.
    SceneObject& pill = Make("Pill");
    pill.GetTransform().SetPosition({0, 10, 0});
    // Radius 0.5, with the straight part from y = 9 to 11 and the caps reaching 8.5 and 11.5.
    pill.AddComponent<CapsuleCollider>().size = {1, 3};
    EXPECT_FALSE(Physics::Raycast({0.49f, 10}, {0, 1}, 5));
    // At y = 11.2 the ray is 0.2 above the centre of the upper cap, so it meets the curve at x =
    // -sqrt(0.5² - 0.2²), about -0.46, and not at the straight side's -0.5.
    const RaycastHit cap = Physics::Raycast({-5, 11.2f}, {1, 0}, 10);
    ASSERT_TRUE(cap);
    EXPECT_NEAR(cap.point.x, -std::sqrt(0.25f - 0.04f), 1e-3f);
    EXPECT_NEAR(Physics::Raycast({0, 0}, {0, 1}, 20).point.y, 8.5f, 1e-3f) << "from Self, up to the capsule";
}

TEST_F(PhysicsQueries, TriggersAreReportedUnlessIgnored) {
    Box("Zone", {3, 0}, {1, 1}, Mover::None, true);
    Box("Wall", {6, 0}, {1, 1});
    // Triggers count as hits by default, so the zone hides the wall behind it until they are
    // ignored.
    EXPECT_EQ(NameOf(Physics::Raycast({0, 0}, {1, 0}, 10).collider), "Zone");
    EXPECT_EQ(NameOf(Physics::Raycast({0, 0}, {1, 0}, 10, kAllLayers, TriggerQuery::Ignore).collider),
              "Wall");
    EXPECT_EQ(Names(Physics::OverlapBoxAll({4.5f, 0}, {4, 1}, 0)),
              (std::vector<std::string>{"Zone", "Wall"}));
    EXPECT_EQ(Names(Physics::OverlapBoxAll({4.5f, 0}, {4, 1}, 0, kAllLayers, TriggerQuery::Ignore)),
              (std::vector<std::string>{"Wall"}));
}

// A query shape and whether it should touch the target. The angle is in degrees and is not used
// for circles; the direction matters to capsules only.
struct OverlapCase {
    const char* name;
    enum Shape { Circle, Box, Capsule } shape;
    Vec2 center;
    Vec2 size; // radius in x for circles
    float angle;
    CapsuleDirection direction;
    bool hits;
};

// The second base supplies GetParam(), so the test body runs once for each row in the list below.
class PhysicsOverlapShapes : public PhysicsQueries, public ::testing::WithParamInterface<OverlapCase> {};

// Against a circle of radius 1 at the origin.
TEST_P(PhysicsOverlapShapes, MatchTheExactGeometry) {
    const OverlapCase& c = GetParam();
    Make("Target").AddComponent<CircleCollider>().radius = 1.0f;
    Collider* found = nullptr;
    // The single query and its All form are asked the same question and must agree: with one
    // target, a hit means exactly one result.
    std::size_t all = 0;
    switch (c.shape) {
    case OverlapCase::Circle:
        found = Physics::OverlapCircle(c.center, c.size.x);
        all = Physics::OverlapCircleAll(c.center, c.size.x).size();
        break;
    case OverlapCase::Box:
        found = Physics::OverlapBox(c.center, c.size, c.angle);
        all = Physics::OverlapBoxAll(c.center, c.size, c.angle).size();
        break;
    case OverlapCase::Capsule:
        found = Physics::OverlapCapsule(c.center, c.size, c.direction, c.angle);
        all = Physics::OverlapCapsuleAll(c.center, c.size, c.direction, c.angle).size();
        break;
    }
    EXPECT_EQ(found != nullptr, c.hits);
    EXPECT_EQ(all, c.hits ? 1u : 0u);
}

constexpr auto V = CapsuleDirection::Vertical;
constexpr auto H = CapsuleDirection::Horizontal;
// Rows come in near pairs around the target's edge at distance 1. A unit box at x = 1.6 reaches in
// to 1.1 when flat, but to 1.6 - 0.71 = 0.89 when turned 45 degrees. The box at (1.3, 1.3) has its
// nearest corner at (0.8, 0.8), 1.13 away, so overlapping bounds are not enough. A 3 long capsule
// at y = 2.4 ends at 0.9, and at 2.6 it ends at 1.1. CircleInside shows that the target is solid,
// not an outline. The last argument names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Geometry, PhysicsOverlapShapes,
    ::testing::Values(
        OverlapCase{"CircleNear", OverlapCase::Circle, {1.9f, 0}, {1, 0}, 0, V, true},
        OverlapCase{"CircleApart", OverlapCase::Circle, {2.1f, 0}, {1, 0}, 0, V, false},
        OverlapCase{"CircleInside", OverlapCase::Circle, {0.2f, 0}, {0.1f, 0}, 0, V, true},
        OverlapCase{"BoxFlatApart", OverlapCase::Box, {1.6f, 0}, {1, 1}, 0, V, false},
        OverlapCase{"BoxTurnedCornerIn", OverlapCase::Box, {1.6f, 0}, {1, 1}, 45, V, true},
        OverlapCase{"BoxDiagonalApart", OverlapCase::Box, {1.3f, 1.3f}, {1, 1}, 0, V, false},
        OverlapCase{"CapsuleCapIn", OverlapCase::Capsule, {0, 2.4f}, {0.5f, 3}, 0, V, true},
        OverlapCase{"CapsuleCapApart", OverlapCase::Capsule, {0, 2.6f}, {0.5f, 3}, 0, V, false},
        OverlapCase{"CapsuleSideApart", OverlapCase::Capsule, {0, 1.3f}, {3, 0.5f}, 0, H, false},
        OverlapCase{"CapsuleSideIn", OverlapCase::Capsule, {0, 1.2f}, {3, 0.5f}, 0, H, true},
        OverlapCase{"CapsuleTurnedIn", OverlapCase::Capsule, {2.3f, 0}, {0.5f, 3}, 90, V, true},
        OverlapCase{"CapsuleUprightApart", OverlapCase::Capsule, {2.3f, 0}, {0.5f, 3}, 0, V, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The circle's centre lies in both boxes, so distance cannot decide and creation order does.
TEST_F(PhysicsQueries, FirstOverlapIsTheOldestCollider) {
    Box("Old", {0, 0}, {1, 1});
    Box("Young", {0.5f, 0}, {1, 1});
    EXPECT_EQ(NameOf(Physics::OverlapCircle({0.25f, 0}, 0.5f)), "Old");
    EXPECT_EQ(Names(Physics::OverlapCircleAll({0.25f, 0}, 0.5f)), (std::vector<std::string>{"Old", "Young"}));
}

TEST_F(PhysicsQueries, QueriesSeeChangesMadeSinceTheLastStep) {
    SceneObject& wall = Box("Wall", {5, 0}, {1, 1});
    SceneObject& crate = Box("Crate", {5, 3}, {1, 1}, Mover::Dynamic);
    // This step puts both objects into the simulation; none follows, so each change below must
    // reach the queries by itself.
    Step();
    wall.GetTransform().SetPosition({2, 0, 0});
    EXPECT_NEAR(Physics::Raycast({0, 0}, {1, 0}, 10).point.x, 1.5f, 0.02f);
    crate.GetTransform().SetPosition({0, 2, 0});
    EXPECT_EQ(NameOf(Physics::Raycast({0, 5}, {0, -1}, 10).collider), "Crate");
    // Widened to 3 around x = 2, the wall now starts at x = 0.5.
    wall.GetComponent<BoxCollider>()->SetSize({3, 1});
    EXPECT_NEAR(Physics::Raycast({0, 0}, {1, 0}, 10).point.x, 0.5f, 0.02f);
    Box("New", {-2, 0}, {1, 1});
    EXPECT_EQ(NameOf(Physics::Raycast({-5, 0}, {1, 0}, 10).collider), "New");
    wall.SetActive(false);
    // The crate is above this ray and New is behind its start, so nothing is left to hit.
    EXPECT_FALSE(Physics::Raycast({0, 0}, {1, 0}, 10));
}

TEST_F(PhysicsQueries, BoundsAndPointsFollowTheTransform) {
    SceneObject& o = Make("O");
    o.GetTransform().SetPosition({1, 2, 0});
    // The offset of 0.5 becomes -1 under the scale of -2, moving the centre from x = 1 to 0. The
    // width takes the scale's size without its sign and stays positive, so the box covers x from
    // -1 to 1 and y from 1.5 to 2.5.
    o.GetTransform().SetLocalScale({-2, 1, 1});
    auto& box = o.AddComponent<BoxCollider>();
    box.size = {1, 1};
    box.offset = {0.5f, 0};
    const Aabb bounds = box.GetBounds();
    EXPECT_NEAR(bounds.Center().x, 0.0f, 1e-5f) << "the negative scale mirrors the offset";
    EXPECT_NEAR(bounds.Center().y, 2.0f, 1e-5f);
    EXPECT_NEAR(bounds.Size().x, 2.0f, 1e-5f);
    EXPECT_TRUE(box.OverlapPoint({-0.9f, 2.4f}));
    EXPECT_FALSE(box.OverlapPoint({1.1f, 2.0f}));
    o.GetTransform().SetLocalScale({1, 1, 1});
    // Turned by 90 degrees, the upright capsule lies along x, so its bounds swap width and height.
    o.GetTransform().SetEulerAngles({0, 0, 90});
    auto& capsule = o.AddComponent<CapsuleCollider>();
    capsule.size = {1, 4};
    const Aabb turned = capsule.GetBounds();
    EXPECT_NEAR(turned.Size().x, 4.0f, 1e-4f);
    EXPECT_NEAR(turned.Size().y, 1.0f, 1e-4f);
}

} // namespace
} // namespace varo::test
