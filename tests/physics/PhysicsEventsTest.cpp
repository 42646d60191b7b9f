/*
 * Pins down which trigger and contact events a physics step sends, to whom and in what order.
 * Tests attach journals that record hooks as "Self:Event:Other", step the world and compare the
 * lines. Take returns the lines gathered since the previous Take, so a comparison covers just the
 * steps in between. Within a step exits come before enters and enters before stays, while
 * disabling or deactivating sends exits at once. The parameterised suites repeat one scenario over
 * several kinds of mover, or several ways of ending a pair.
 */
#include "physics/PhysicsFixture.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>

namespace varo::test {
namespace {

using Lines = std::vector<std::string>;

bool Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::size_t CountOf(const Lines& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// Returns -1 for a missing line, which is smaller than any real index. An ordering check with
// EXPECT_LT would therefore pass if its first line were absent, so callers check the counts as
// well.
std::ptrdiff_t IndexOf(const Lines& lines, const std::string& line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : it - lines.begin();
}

class PhysicsEvents : public PhysicsTest {};

// --- trigger pairs of every kind of mover --------------------------------------------------

struct PassCase {
    // Becomes part of the generated test name, so it must be unique within the suite and free of
    // spaces and punctuation.
    const char* name;
    Mover mover;  // of A, which passes through B
    Mover target; // of B
    bool aTrigger;
    bool bTrigger;
};

class PhysicsTriggerPairs : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

// A travels from x = -3 to about 3 in 60 steps of 0.1, through B at the origin. Unit boxes overlap
// while their centres are less than 1 apart, from x = -1 to 1, which is about 20 steps. The demand
// for 15 stays leaves room for the enter step and for rounding at the edges.
TEST_P(PhysicsTriggerPairs, EnterStayExitOnBothSides) {
    const PassCase& c = GetParam();
    SceneObject& b = Box("B", {0, 0}, {1, 1}, c.target, c.bTrigger);
    SceneObject& a = Box("A", {-3, 0}, {1, 1}, c.mover, c.aTrigger);
    for (SceneObject* o : {&a, &b}) {
        if (Body* body = o->GetComponent<Body>()) {
            // With gravity on, a dynamic A or B would drop away from y = 0 and the two could miss
            // each other.
            body->SetGravityScale(0.0f);
        }
    }
    Journal(a);
    Journal(b);
    Step(40); // long enough for resting bodies to fall asleep
    ASSERT_TRUE(Take().empty());

    Body* body = a.GetComponent<Body>();
    // A static body ignores its velocity, so it is moved through its transform like an object
    // without a body.
    const bool byVelocity = body != nullptr && body->bodyType != BodyType::Static;
    if (byVelocity) {
        // 5 units a second times 0.02 s is 0.1 a step, the same pace as the translated movers
        // below.
        body->SetVelocity({5, 0});
    }
    for (int i = 0; i < 60; ++i) {
        if (!byVelocity) {
            a.GetTransform().Translate({0.1f, 0, 0});
        }
        Step();
    }
    const Lines lines = Take();
    for (const auto& [self, other] : {std::pair{"A", "B"}, std::pair{"B", "A"}}) {
        const std::string prefix = std::string(self) + ":Trigger";
        const std::string suffix = std::string(":") + other;
        EXPECT_EQ(CountOf(lines, prefix + "Enter" + suffix), 1u) << self;
        EXPECT_EQ(CountOf(lines, prefix + "Exit" + suffix), 1u) << self;
        EXPECT_GE(CountOf(lines, prefix + "Stay" + suffix), 15u) << self;
        // IndexOf finds the first match, so these two checks compare the first enter with the
        // first stay, and the first stay with the single exit.
        EXPECT_LT(IndexOf(lines, prefix + "Enter" + suffix), IndexOf(lines, prefix + "Stay" + suffix));
        EXPECT_LT(IndexOf(lines, prefix + "Stay" + suffix), IndexOf(lines, prefix + "Exit" + suffix));
    }
    EXPECT_EQ(Errors(), 0u);
}

using M = Mover;
// Each row makes at least one side a trigger. Several rows pair movers of which neither is
// dynamic, a combination for which Box2D makes no contacts by itself, yet the same events are
// expected.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsTriggerPairs,
    ::testing::Values(PassCase{"DynamicThroughBodiless", M::Dynamic, M::None, false, true},
                      PassCase{"DynamicTriggerThroughStatic", M::Dynamic, M::Static, true, false},
                      PassCase{"DynamicThroughDynamic", M::Dynamic, M::Dynamic, true, false},
                      PassCase{"KinematicThroughBodiless", M::Kinematic, M::None, false, true},
                      PassCase{"KinematicThroughStatic", M::Kinematic, M::Static, true, false},
                      PassCase{"KinematicThroughKinematic", M::Kinematic, M::Kinematic, false, true},
                      PassCase{"MovedTransformThroughBodiless", M::None, M::None, true, false},
                      PassCase{"MovedTransformThroughStatic", M::None, M::Static, false, true},
                      PassCase{"MovedStaticBodyThroughBodiless", M::Static, M::None, true, true},
                      PassCase{"MovedTransformOverSleepingDynamic", M::None, M::Dynamic, true, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

// --- solid contacts ------------------------------------------------------------------------

struct LandingCase {
    const char* name;
    Mover faller; // Dynamic falls by gravity; others are moved down by hand
    Mover ground;
    bool roundFaller = false; // a circle of radius 0.5 instead of a unit box
    bool roundGround = false; // a circle of radius 5 whose top is at y = 0
};

class PhysicsContactPairs : public PhysicsTest, public ::testing::WithParamInterface<LandingCase> {};

TEST_P(PhysicsContactPairs, LandingReportsPointsAndNormalsAwayFromTheOther) {
    const LandingCase& c = GetParam();
    SceneObject& ground = Box("Ground", {0, -0.5f}, {10, 1}, c.ground);
    if (c.roundGround) {
        // The box collider is switched off, not removed, so the object carries two colliders and
        // the contact has to name the enabled one. With radius 5 and centre at y = -5 the circle's
        // top is at 0, level with the box it replaces.
        ground.GetComponent<BoxCollider>()->SetEnabled(false);
        ground.GetTransform().SetPosition({0, -5, 0});
        ground.AddComponent<CircleCollider>().radius = 5.0f;
    }
    SceneObject& box = Box("Box", {0, 1.5f}, {1, 1}, c.faller);
    if (c.roundFaller) {
        box.GetComponent<BoxCollider>()->SetEnabled(false);
        box.AddComponent<CircleCollider>().radius = 0.5f;
    }
    EventJournal& boxEvents = Journal(box);
    EventJournal& groundEvents = Journal(ground);
    for (int i = 0; i < 60; ++i) {
        // Stops once the centre is no longer above 0.5, where the lower edge reaches the ground at
        // y = 0. Rounding may allow one more move of 0.05, within the tolerance on the contact
        // points.
        if (c.faller != M::Dynamic && box.GetTransform().Position().y > 0.5f) {
            box.GetTransform().Translate({0, -0.05f, 0});
        }
        Step();
    }
    const Lines lines = Take();
    EXPECT_EQ(CountOf(lines, "Box:ContactEnter:Ground"), 1u);
    EXPECT_EQ(CountOf(lines, "Ground:ContactEnter:Box"), 1u);
    // Enter counts of one and no exit together show that a resting contact does not flicker
    // between steps.
    EXPECT_EQ(CountOf(lines, "Box:ContactExit:Ground"), 0u);
    EXPECT_GT(CountOf(lines, "Box:ContactStay:Ground"), 10u);

    ASSERT_TRUE(boxEvents.lastContact && groundEvents.lastContact);
    const Contact& onBox = *boxEvents.lastContact;
    EXPECT_EQ(&onBox.collider->Object(), &box);
    EXPECT_TRUE(onBox.collider->IsActiveAndEnabled());
    EXPECT_EQ(&onBox.otherCollider->Object(), &ground);
    EXPECT_EQ(&onBox.OtherObject(), &ground);
    EXPECT_NEAR(onBox.normal.x, 0.0f, 1e-3f);
    // The normal handed to an object points away from the other one: up for the box, down for the
    // ground.
    EXPECT_NEAR(onBox.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(groundEvents.lastContact->normal.y, -1.0f, 1e-3f);
    ASSERT_GE(onBox.pointCount, 1);
    for (const ContactPoint& p : onBox.Points()) {
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        // Half the box's width is 0.5, so a point further out would lie on the ground but not
        // under the faller.
        EXPECT_LE(std::fabs(p.point.x), 0.51f);
        EXPECT_NEAR(p.normal.y, 1.0f, 1e-3f);
    }
    if (c.faller == M::Dynamic) {
        // The impact speed, before the step resolved it.
        ASSERT_TRUE(boxEvents.enterContact);
        // The sign depends on the listener: the box gets its own downward speed relative to the
        // ground, and the ground gets the opposite.
        EXPECT_LT(boxEvents.enterContact->relativeVelocity.y, -1.0f);
        EXPECT_GT(groundEvents.enterContact->relativeVelocity.y, 1.0f);
    }
}

// The circle rows have curved surfaces on one or both sides. They must still yield an upright
// normal, because the centres lie on the same vertical line.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsContactPairs,
    ::testing::Values(LandingCase{"DynamicOnBodiless", M::Dynamic, M::None},
                      LandingCase{"DynamicOnStatic", M::Dynamic, M::Static},
                      LandingCase{"DynamicOnKinematic", M::Dynamic, M::Kinematic},
                      LandingCase{"KinematicOnStatic", M::Kinematic, M::Static},
                      LandingCase{"MovedTransformOnBodiless", M::None, M::None},
                      LandingCase{"MovedCircleOnStatic", M::None, M::Static, true, false},
                      LandingCase{"MovedBoxOnStaticCircle", M::None, M::Static, false, true},
                      LandingCase{"DynamicCircleOnCircle", M::Dynamic, M::None, true, true}),
    [](const auto& tp) { return std::string(tp.param.name); });

// --- pairs that carry on -------------------------------------------------------------------

TEST_F(PhysicsEvents, SwitchingToKinematicAndBackKeepsContactsAndTriggers) {
    SceneObject& ground = Box("Ground", {0, -0.5f}, {10, 1});
    SceneObject& zone = Box("Zone", {0, 0.5f}, {3, 3}, M::None, true);
    SceneObject& box = Box("Box", {0, 0.5f}, {1, 1}, M::Dynamic);
    Journal(box);
    (void)ground;
    (void)zone;
    // The box starts exactly on the ground and inside the zone, so both pairs begin early and the
    // remaining steps let them settle.
    Step(30);
    Lines lines = Take();
    ASSERT_TRUE(Has(lines, "Box:ContactEnter:Ground"));
    ASSERT_TRUE(Has(lines, "Box:TriggerEnter:Zone"));

    Body& body = *box.GetComponent<Body>();
    body.SetKinematic(true);
    Step(5);
    body.SetKinematic(false);
    Step(5);
    body.SetKinematic(true);
    // The two calls cancel out before a step sees them. Neither the change nor its undoing may
    // restart a pair.
    body.SetKinematic(false); // twice between two steps
    Step(5);
    lines = Take();
    for (const char* line : {"Box:ContactExit:Ground", "Box:ContactEnter:Ground", "Box:TriggerExit:Zone",
                             "Box:TriggerEnter:Zone"}) {
        EXPECT_FALSE(Has(lines, line)) << line;
    }
    // 5 + 5 + 5 steps with one stay in each. A lower count would mean that a switch had silently
    // skipped a step, even without an exit.
    EXPECT_EQ(CountOf(lines, "Box:ContactStay:Ground"), 15u);
    EXPECT_EQ(CountOf(lines, "Box:TriggerStay:Zone"), 15u);
}

TEST_F(PhysicsEvents, ResizingKeepsContactsUntilTheShapesPart) {
    SceneObject& zone = Box("Zone", {0, 0}, {2, 2}, M::None, true);
    SceneObject& box = Box("Box", {1.5f, 0}, {1, 1}, M::Kinematic);
    Journal(box);
    Step();
    // The zone's right edge and the box's left edge are both at x = 1: shapes that just meet
    // already count as touching.
    ASSERT_EQ(Take(), (Lines{"Box:TriggerEnter:Zone"}));
    auto& shape = *zone.GetComponent<BoxCollider>();
    shape.SetSize({4, 4});
    Step();
    // Half of 2.5 puts the zone's edge at 1.25, still past the box's left edge at 1, so the pair
    // carries on.
    shape.size = {2.5f, 2.5f}; // a direct write is seen at the next step
    Step();
    EXPECT_EQ(Take(), (Lines{"Box:TriggerStay:Zone", "Box:TriggerStay:Zone"}));
    // Now the edge is at 0.25, which leaves a gap of 0.75 and ends the pair.
    shape.SetSize({0.5f, 0.5f});
    Step();
    EXPECT_EQ(Take(), (Lines{"Box:TriggerExit:Zone"}));
    // Flipping the object mirrors the collider's offset: the pair meets again.
    shape.SetOffset({-1.5f, 0});
    // The offset of -1.5 times the x scale of -1 puts the collider at +1.5, on the box's centre.
    // Without the mirroring it would lie on the far side of the origin.
    zone.GetTransform().SetLocalScale({-1, 1, 1});
    Step();
    EXPECT_EQ(Take(), (Lines{"Box:TriggerEnter:Zone"}));
}

// --- ending pairs --------------------------------------------------------------------------

enum class Ending { DisableCollider, DeactivateObject, DestroyObject, DestroyImmediate };

class PhysicsEndings : public PhysicsTest, public ::testing::WithParamInterface<Ending> {};

// Both sides keep a journal, so the opening step gives two enters. How a pair ends decides when
// the exit is sent and whether A still hears it: a disabled collider leaves its object listening,
// while a deactivated or destroyed object hears nothing.
TEST_P(PhysicsEndings, SendExitsToTheOtherSide) {
    SceneObject& a = Box("A", {0, 0}, {1, 1}, M::None, true);
    SceneObject& b = Box("B", {0.5f, 0}, {1, 1});
    Journal(a);
    Journal(b);
    Step();
    ASSERT_EQ(Take().size(), 2u);
    switch (GetParam()) {
    case Ending::DisableCollider:
        a.GetComponent<Collider>()->SetEnabled(false);
        // At once, and to the collider's own object too: only the collider stopped.
        EXPECT_EQ(Take(), (Lines{"A:TriggerExit:B", "B:TriggerExit:A"}));
        break;
    case Ending::DeactivateObject:
        a.SetActive(false);
        // Read without a step in between: B is told during the call itself.
        EXPECT_EQ(Take(), (Lines{"B:TriggerExit:A"}));
        break;
    case Ending::DestroyObject:
        SceneObject::Destroy(&a);
        EXPECT_TRUE(Take().empty()) << "destruction waits for the end of the frame";
        Step(); // A, being destroyed, hears nothing more
        // The pair lives through this last frame, so B gets an ordinary stay first and the exit
        // when A is really removed.
        EXPECT_EQ(Take(), (Lines{"B:TriggerStay:A", "B:TriggerExit:A"}));
        break;
    case Ending::DestroyImmediate:
        // From here on the reference a refers to a destroyed object. The code after the switch
        // uses it only for the two endings that keep the object.
        SceneObject::DestroyImmediate(&a);
        EXPECT_EQ(Take(), (Lines{"B:TriggerExit:A"}));
        break;
    }
    // The exit was already delivered, so further steps must not send it a second time.
    Step(3);
    EXPECT_TRUE(Take().empty());
    // These two endings can be undone. The pair then starts afresh with an enter, not with a stay.
    if (GetParam() == Ending::DisableCollider) {
        a.GetComponent<Collider>()->SetEnabled(true);
        Step();
        EXPECT_EQ(Take(), (Lines{"A:TriggerEnter:B", "B:TriggerEnter:A"}));
    } else if (GetParam() == Ending::DeactivateObject) {
        a.SetActive(true);
        Step();
        EXPECT_EQ(Take(), (Lines{"A:TriggerEnter:B", "B:TriggerEnter:A"}));
    }
    EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, PhysicsEndings,
                         ::testing::Values(Ending::DisableCollider, Ending::DeactivateObject,
                                           Ending::DestroyObject, Ending::DestroyImmediate));

// On its first trigger enter, deactivates or destroys its own object.
class Quitter : public Component {
public:
    // The flag picks between two timings: true destroys the object, which stays until the end of
    // the frame, and false deactivates it at once.
    explicit Quitter(bool destroy) : m_destroy(destroy) {}
    void OnTriggerEnter(Collider&) override {
        if (m_destroy) {
            SceneObject::Destroy(&Object());
        } else {
            Object().SetActive(false);
        }
    }

private:
    bool m_destroy;
};

TEST_F(PhysicsEvents, NoEventReachesAnObjectDeactivatedEarlierInTheDispatch) {
    SceneObject& t1 = Box("T1", {0, 0}, {1, 1}, M::None, true);
    SceneObject& t2 = Box("T2", {1.1f, 0}, {1, 1}, M::None, true);
    // X spans 0 to 1 and overlaps T1, which ends at 0.5, and T2, which begins at 0.6. The two
    // triggers do not touch each other, so all lines involve X.
    SceneObject& x = Box("X", {0.5f, 0}, {1, 1});
    Journal(t1);
    Journal(t2);
    Journal(x);
    x.AddComponent<Quitter>(false);
    // Both pairs are found in this one step, so the second is still waiting for its event when the
    // first switches X off.
    Step();
    // X leaves in its first enter: T1 hears the exit at once, T2 never heard an enter, so it
    // hears nothing.
    EXPECT_EQ(Take(), (Lines{"T1:TriggerEnter:X", "X:TriggerEnter:T1", "T1:TriggerExit:X"}));
    Step(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsEvents, NoEventReachesAnObjectDestroyedEarlierInTheDispatch) {
    SceneObject& t1 = Box("T1", {0, 0}, {1, 1}, M::None, true);
    SceneObject& t2 = Box("T2", {1.1f, 0}, {1, 1}, M::None, true);
    SceneObject& x = Box("X", {0.5f, 0}, {1, 1});
    Journal(t1);
    Journal(t2);
    Journal(x);
    // Passing true takes the delayed route. The exits therefore come after the enters of the same
    // step, at the end of the frame, and X receives neither.
    x.AddComponent<Quitter>(true);
    Step();
    // X is still there until the end of the frame, so T2 meets it, but X hears nothing more.
    EXPECT_EQ(Take(), (Lines{"T1:TriggerEnter:X", "X:TriggerEnter:T1", "T2:TriggerEnter:X",
                             "T1:TriggerExit:X", "T2:TriggerExit:X"}));
}

// --- order, matrix, failures ---------------------------------------------------------------

TEST_F(PhysicsEvents, ExitsThenEntersThenStaysInCreationOrder) {
    SceneObject& t = Box("T", {0, 0}, {4, 4}, M::None, true);
    SceneObject& a = Box("A", {-1.25f, 0}, {0.5f, 0.5f});
    SceneObject& b = Box("B", {1.25f, 0}, {0.5f, 0.5f});
    SceneObject& c = Box("C", {5, 0}, {0.5f, 0.5f});
    for (SceneObject* o : {&t, &a, &b, &c}) {
        Journal(*o);
    }
    Step();
    EXPECT_EQ(Take(),
              (Lines{"T:TriggerEnter:A", "A:TriggerEnter:T", "T:TriggerEnter:B", "B:TriggerEnter:T"}));
    // One step now has an exit, an enter and a stay: B leaves, C moves in from outside and A
    // remains. A was made before both, yet its stay comes last, so the kind of event outranks
    // creation order.
    b.GetTransform().SetPosition({5, 5, 0});
    c.GetTransform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Lines{"T:TriggerExit:B", "B:TriggerExit:T", "T:TriggerEnter:C", "C:TriggerEnter:T",
                             "T:TriggerStay:A", "A:TriggerStay:T"}));
}

// A component that hears only stays, on an object whose other components hear nothing.
class StayCounter : public Component {
public:
    void OnTriggerStay(Collider&) override { ++stays; }
    int stays = 0;
};

TEST_F(PhysicsEvents, CollidersLeavingAndComingBackKeepTheirPlaceAndTheirEvents) {
    SceneObject& t = Box("T", {0, 0}, {4, 4}, M::None, true);
    SceneObject& a = Box("A", {-1.25f, 0}, {0.5f, 0.5f});
    SceneObject& b = Box("B", {1.25f, 0}, {0.5f, 0.5f});
    // B gets no journal, so this counter is its sole listener and the only trace of whether B's
    // stays are delivered.
    StayCounter& stays = b.AddComponent<StayCounter>();
    for (SceneObject* o : {&t, &a}) {
        Journal(*o);
    }
    Step();
    Take();
    // Taken while T, A and B are in, which makes it three more than whatever else the world holds.
    const std::size_t colliders = PhysicsWorld::Get().ColliderCount();
    a.GetComponent<BoxCollider>()->SetEnabled(false);
    SceneObject& c = Box("C", {0, 1.25f}, {0.5f, 0.5f}); // made while A is out
    Journal(c);
    Step();
    EXPECT_EQ(Take(), (Lines{"T:TriggerExit:A", "A:TriggerExit:T", "T:TriggerEnter:C", "C:TriggerEnter:T",
                             "T:TriggerStay:B"}));
    // A has left and C has joined, so the number is unchanged; a disabled collider is not counted.
    EXPECT_EQ(PhysicsWorld::Get().ColliderCount(), colliders);
    a.GetComponent<BoxCollider>()->SetEnabled(true); // back among the others, before C
    Step();
    EXPECT_EQ(Take(), (Lines{"T:TriggerEnter:A", "A:TriggerEnter:T", "T:TriggerStay:B", "T:TriggerStay:C",
                             "C:TriggerStay:T"}));
    EXPECT_EQ(PhysicsWorld::Get().ColliderCount(), colliders + 1);
    // B enters in the first step and stays in the next two, so the enter itself adds nothing to
    // the count.
    EXPECT_EQ(stays.stays, 2); // its stays are heard though nothing else on B listens
}

TEST_F(PhysicsEvents, SwitchingTheMatrixEndsAndRestartsExistingPairs) {
    SceneObject& ground = Box("Ground", {0, -0.5f}, {10, 1});
    ground.SetLayer(Layers::NameToLayer("Demat"));
    SceneObject& box = Box("Box", {0, 0.5f}, {1, 1}, M::Dynamic);
    box.SetLayer(Layers::NameToLayer("Player"));
    Journal(box);
    Step(20);
    ASSERT_TRUE(Has(Take(), "Box:ContactEnter:Ground"));

    ASSERT_TRUE(CollisionMatrix::SetLayersCollide("Player", "Demat", false));
    Step();
    // The matrix change acts on a pair that already exists, without either object moving or its
    // collider being touched.
    EXPECT_EQ(Take(), (Lines{"Box:ContactExit:Ground"}));
    Step(20);
    EXPECT_LT(box.GetTransform().Position().y, 0.0f) << "the box falls through the ground";

    box.GetTransform().SetPosition({0, 0.5f, 0});
    // Moving the transform keeps the body's velocity, so the speed gained while falling has to be
    // cleared by hand before the box is put back on the ground.
    box.GetComponent<Body>()->SetVelocity({0, 0});
    // Uses the overload that takes layer numbers, whereas the pair was switched off by name; both
    // must reach the same entry.
    CollisionMatrix::SetLayersCollide(Layers::NameToLayer("Player"), Layers::NameToLayer("Demat"), true);
    Step();
    EXPECT_EQ(Take(), (Lines{"Box:ContactEnter:Ground"}));
}

TEST_F(PhysicsEvents, ChangingAnObjectsLayerAppliesTheMatrix) {
    SceneObject& zone = Box("Zone", {0, 0}, {2, 2}, M::None, true);
    zone.SetLayer(Layers::NameToLayer("Demat"));
    SceneObject& hero = Box("Hero", {0, 0}, {1, 1}, M::Kinematic);
    hero.SetLayer(Layers::NameToLayer("Player"));
    Journal(hero);
    Step();
    ASSERT_EQ(Take(), (Lines{"Hero:TriggerEnter:Zone"}));
    // The objects overlap completely before and after, so the exit can come only from the layer
    // change.
    hero.SetLayer(Layers::NameToLayer("PlayerDemat")); // data/layers.json: no PlayerDemat-Demat pairs
    Step();
    EXPECT_EQ(Take(), (Lines{"Hero:TriggerExit:Zone"}));
}

class Thrower : public Component {
public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

TEST_F(PhysicsEvents, AFailingHookIsLoggedAndTheOthersStillHear) {
    SceneObject& zone = Box("Zone", {0, 0}, {2, 2}, M::None, true);
    SceneObject& box = Box("Box", {0, 0}, {1, 1});
    zone.AddComponent<Thrower>();
    Journal(zone);
    Journal(box);
    Step();
    // Zone's line shows that a throwing component does not silence the others on its own object,
    // and Box's line that the other side is still told.
    EXPECT_EQ(Take(), (Lines{"Zone:TriggerEnter:Box", "Box:TriggerEnter:Zone"}));
    // The entry names the component, the hook and the exception's text, enough to find the failing
    // code.
    EXPECT_TRUE(log.Contains("Exception in Thrower.OnTriggerEnter: boom", LogLevel::Error));
}

TEST_F(PhysicsEvents, ChildCollidersReportToTheirObjectAndToTheBodysObject) {
    SceneObject& hero = Make("Hero");
    hero.AddComponent<Body>().SetGravityScale(0.0f);
    SceneObject& hitBox = Make("HitBox", &hero);
    hitBox.GetTransform().SetLocalPosition({0, 1, 0});
    // The trigger is on a child without a Body, while the Body is on the parent. That makes two
    // objects interested in one collider.
    hitBox.AddComponent<BoxCollider>().isTrigger = true;
    SceneObject& spike = Box("Spike",
                             {
                                 0,
                                 1,
                             },
                             {0.5f, 0.5f});
    Journal(hero);
    Journal(hitBox);
    Journal(spike);
    Step();
    // The collider's object hears first, then the body's object. Spike is told once, and the name
    // it gets is that of the collider's object, not of the body's.
    EXPECT_EQ(Take(),
              (Lines{"HitBox:TriggerEnter:Spike", "Hero:TriggerEnter:Spike", "Spike:TriggerEnter:HitBox"}));
    EXPECT_EQ(hitBox.GetComponent<Collider>()->AttachedBody(), hero.GetComponent<Body>());
}

TEST_F(PhysicsEvents, TouchingStateFollowsTheLastStep) {
    SceneObject& ground = Box("Ground", {0, -0.5f}, {10, 1});
    ground.SetLayer(Layers::NameToLayer("Ground"));
    SceneObject& box = Box("Box", {0, 0.5f}, {1, 1}, M::Dynamic);
    SceneObject& far = Box("Far", {20, 0}, {1, 1});
    Collider& boxShape = *box.GetComponent<Collider>();
    // The boxes already meet at y = 0, but no step has run yet. The answer comes from the last
    // step's results, not from the current geometry.
    EXPECT_FALSE(boxShape.IsTouching(*ground.GetComponent<Collider>()));
    Step(5);
    EXPECT_TRUE(boxShape.IsTouching(*ground.GetComponent<Collider>()));
    EXPECT_FALSE(boxShape.IsTouching(*far.GetComponent<Collider>()));
    EXPECT_TRUE(boxShape.IsTouchingLayers(CollisionMatrix::MaskOf({"Ground"})));
    // The box rests on a collider of the Ground layer alone, so a mask of other layers finds
    // nothing even though the box is touching something.
    EXPECT_FALSE(boxShape.IsTouchingLayers(CollisionMatrix::MaskOf({"Enemies", "Wind"})));
}

} // namespace
} // namespace varo::test
