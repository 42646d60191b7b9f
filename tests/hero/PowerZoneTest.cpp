/*
 * Checks how painted power zones are found, counted, deleted and faded, and that a scene template
 * exists for each power in use. The tests build zones through one fixture helper and then ask the
 * static queries of VaroPowerZone, which read a registry shared by the active zones. Zones enter
 * that registry on activation and leave it on deactivation or destruction, so the order of
 * activation decides which of two overlapping zones is found. Deletion empties the registry at
 * once, while the scene objects are looked up only after a further frame.
 */
#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "platform/SceneLoader.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// One fixture serves three suites: TEST_F takes its first argument as both the class and the suite
// name, so the aliases below the class only group the results.
class PowerZoneTest : public EngineTest {
protected:
    // The fields are set after AddComponent, so whatever the component does while it is being
    // added still sees its default values. The returned reference belongs to the scene object and
    // is valid only until that object is destroyed.
    VaroPowerZone& Zone(const std::string& name, Vec2 at, VaroPower power = VaroPower::Dash,
                        float radius = 1.0f, bool prevent = false) {
        SceneObject& o = Make(name);
        o.GetTransform().SetPosition({at.x, at.y, 5.0f}); // depth plays no part
        VaroPowerZone& zone = o.AddComponent<VaroPowerZone>();
        zone.Power = power;
        zone.Radius = radius;
        zone.m_preventDelete = prevent;
        return zone;
    }
    // Turns the found pointer into a name, with "none" for null, so that a failed expectation
    // prints which zone was found instead of an address.
    static std::string NameAt(Vec3 at, float radius, const VaroPowerZone* ignore = nullptr) {
        const VaroPowerZone* z = VaroPowerZone::GetPaintedPowerZoneAt(at, radius, ignore);
        return z ? z->Object().Name() : "none";
    }
};

using PowerZoneQueries = PowerZoneTest;
using PowerZoneFading = PowerZoneTest;
using PowerZoneTemplates = PowerZoneTest;

TEST_F(PowerZoneQueries, FindTheFirstActivatedOverlappingZoneInThePlane) {
    // With the default radius of 1, First covers x from -1 to 1, Second from -0.5 to 1.5 and Far
    // from 9 to 11, so the first two share a stretch where order matters.
    VaroPowerZone& first = Zone("First", {0, 0}, VaroPower::Jet);
    Zone("Second", {0.5f, 0}, VaroPower::Fire);
    Zone("Far", {10, 0}, VaroPower::Heavy);
    struct Case {
        Vec3 at;
        float radius;
        const char* found;
    };
    // Zones match when the distance in the plane is at most the sum of both radii. At x 1.5 with
    // radius 0.5, First is 1.5 away and 1 + 0.5 = 1.5 still counts. At x 1.4 with radius 0, First
    // is out of reach but Second is 0.9 away. At 2.6 Second is 2.1 away, so nothing is found.
    const Case cases[] = {
        {{0.2f, 0, 0}, 0.1f, "First"},   // both overlap: the first activated wins
        {{1.5f, 0, 0}, 0.5f, "First"},   // circles that touch overlap
        {{1.4f, 0, -9}, 0.0f, "Second"}, // z is ignored
        {{2.6f, 0, 0}, 0.0f, "none"},    {{8.5f, 0, 0}, 0.5f, "Far"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameAt(c.at, c.radius), c.found) << c.at.x << ", r " << c.radius;
    }
    EXPECT_EQ(VaroPowerZone::GetPowerAt({0, 0, 0}, 0.1f), VaroPower::Jet);
    EXPECT_EQ(VaroPowerZone::GetPowerAt({5, 5, 0}, 0.1f), VaroPower::None);
    EXPECT_EQ(NameAt({0.2f, 0, 0}, 0.1f, &first), "Second") << "the zone being moved is skipped";

    // Deactivated and activated again, a zone goes to the end of the list.
    first.Object().SetActive(false);
    EXPECT_EQ(VaroPowerZone::Painted().size(), 2u);
    // The order is now Second, Far, First, so the same query as before gives a different zone.
    first.Object().SetActive(true);
    EXPECT_EQ(NameAt({0.2f, 0, 0}, 0.1f), "Second");
    // DestroyImmediate needs no Step: the checks that follow run in the same frame.
    SceneObject::DestroyImmediate(TestScene().FindPath("Second"));
    EXPECT_EQ(NameAt({0.2f, 0, 0}, 0.1f), "First");
    EXPECT_EQ(VaroPowerZone::Painted().size(), 2u) << "destroyed zones leave the registry";
}

TEST_F(PowerZoneQueries, CountAndDeleteSpareTheDesignersZones) {
    Zone("Dash A", {0, 0});
    Zone("Dash B", {5, 0});
    // The last argument sets m_preventDelete, which keeps this zone out of both the count and the
    // general deletion: three dash zones exist, but GetPowerQt reports 2.
    Zone("Designer Dash", {10, 0}, VaroPower::Dash, 1.0f, true);
    Zone("Fire", {15, 0}, VaroPower::Fire);
    EXPECT_EQ(VaroPowerZone::GetPowerQt(VaroPower::Dash), 2);
    EXPECT_EQ(VaroPowerZone::GetPowerQt(VaroPower::Fire), 1);
    EXPECT_EQ(VaroPowerZone::GetPowerQt(VaroPower::Jet), 0);

    VaroPowerZone::DeleteAllPowerZone();
    EXPECT_EQ(VaroPowerZone::Painted().size(), 1u) << "gone from the registry in the same frame";
    EXPECT_EQ(VaroPowerZone::GetPowerQt(VaroPower::Dash), 0);
    EXPECT_EQ(NameAt({10, 0, 0}, 0.1f), "Designer Dash");
    // The objects themselves are looked up after a frame has passed. Before that, only the
    // registry is checked.
    Step();
    EXPECT_EQ(TestScene().FindPath("Dash A"), nullptr);
    EXPECT_EQ(TestScene().FindPath("Fire"), nullptr);
    ASSERT_NE(TestScene().FindPath("Designer Dash"), nullptr);
}

// The circle at x 0.5 with radius 0.5 reaches zones whose centre is within 1.5: Dash and Protected
// Jet at 0.5 and Fire at 1.0, but not Far Fire at 19.5. Unlike DeleteAllPowerZone, this call also
// removes a zone with m_preventDelete set. The result is true because a zone of the ignored power
// was met.
TEST_F(PowerZoneQueries, DeleteAtRemovesOverlapsAndReportsTheIgnoredPower) {
    Zone("Dash", {0, 0});
    Zone("Protected Jet", {1, 0}, VaroPower::Jet, 1.0f, true);
    Zone("Fire", {1.5f, 0}, VaroPower::Fire);
    Zone("Far Fire", {20, 0}, VaroPower::Fire);
    // Starts at a value no count can give, so the check on 2 proves that the call wrote it.
    int removed = -1;
    EXPECT_TRUE(VaroPowerZone::DeleteAllPowerZoneAt({0.5f, 0, 0}, 0.5f, VaroPower::Fire, removed));
    EXPECT_EQ(removed, 2) << "the dash and the protected jet; the fire zone is kept";
    Step();
    EXPECT_EQ(TestScene().FindPath("Dash"), nullptr);
    EXPECT_EQ(TestScene().FindPath("Protected Jet"), nullptr);
    EXPECT_NE(TestScene().FindPath("Fire"), nullptr);
    // With nothing in reach the count is still written: it goes back to 0 and does not keep the
    // earlier 2.
    EXPECT_FALSE(VaroPowerZone::DeleteAllPowerZoneAt({30, 0, 0}, 0.5f, VaroPower::Fire, removed));
    EXPECT_EQ(removed, 0);
}

TEST_F(PowerZoneQueries, CountersAddUpAndRefuseTheRetiredPower) {
    VaroAvailablePowerSetup counts;
    counts.ModifyPower(VaroPower::Dash, 2);
    counts.ModifyPower(VaroPower::Heavy, -3); // nothing clamps
    counts.ModifyPower(VaroPower::None, 5);
    EXPECT_EQ(counts.GetPower(VaroPower::Dash), 2);
    EXPECT_EQ(counts.Heavy, -3);
    EXPECT_EQ(counts.GetPower(VaroPower::None), 0);
    // Taken before the refused calls, so the comparison at the end can show that they left the
    // counters alone.
    const VaroAvailablePowerSetup copy = counts;
    EXPECT_EQ(copy, counts);
    // None is accepted without an error although it has no counter. This check must come before
    // the calls below, which log errors on purpose.
    EXPECT_EQ(Errors(), 0u);

    counts.ModifyPower(VaroPower::Jump_DEPRACATED, 1);
    EXPECT_TRUE(log.Contains("Unknown power Jump_DEPRACATED", LogLevel::Error));
    // Reading is refused in the same way as writing: a value outside the enum logs its number and
    // gives 0.
    EXPECT_EQ(counts.GetPower(static_cast<VaroPower>(42)), 0);
    EXPECT_TRUE(log.Contains("Unknown power 42", LogLevel::Error));
    EXPECT_EQ(copy, counts) << "no counter changed";
}

TEST_F(PowerZoneFading, SettlesOnItsRestingAlphaAndBrightensWhileTheHeroIsInside) {
    // A hero far away, without a body: only his position matters here.
    SceneObject& heroObject = Make("Hero");
    heroObject.GetTransform().SetPosition({50, 0, 0});
    heroObject.AddComponent<VaroHero>();
    VaroPowerZone& zone = Zone("Zone", {0, 0}, VaroPower::Dash, 1.0f);
    SceneObject& art = Make("Art", &zone.Object());
    SpriteRenderer& sprite = art.AddComponent<SpriteRenderer>();
    ParticleSystem& sparks = art.AddComponent<ParticleSystem>();
    // The sprite and the particle system were added after the zone became active, so it has to be
    // activated anew to pick them up.
    zone.Object().SetActive(false);
    zone.Object().SetActive(true); // gathers the new renderers
    EXPECT_TRUE(zone.started);
    zone.ChangeAlpha(0.5f);
    // One renderer starts above the resting alpha and one below, so fading is tested in both
    // directions. Each has 0.3 to go, which takes 0.3 of the 1 second stepped.
    sprite.color.a = 0.8f;
    sparks.startColor.a = 0.2f;
    Step(60); // one second at 1 alpha per second: both settle
    EXPECT_FLOAT_EQ(sprite.color.a, 0.5f);
    EXPECT_FLOAT_EQ(sparks.startColor.a, 0.5f);

    // The hero is now about 0.71 from the centre, inside the radius of 1. After 15 frames, or 0.25
    // seconds, the alpha is 0.5 + 0.25 = 0.75. The tolerance of 0.02 is just over one frame's
    // change of 1/60.
    heroObject.GetTransform().SetPosition({0.5f, 0.5f, 0});
    Step(15);
    EXPECT_NEAR(sprite.color.a, 0.75f, 0.02f) << "rises at fadeSpeed per second";
    Step(30);
    EXPECT_FLOAT_EQ(sprite.color.a, 1.0f);
    EXPECT_FLOAT_EQ(sparks.startColor.a, 1.0f);

    // Deactivated and activated again it fades on at the same rate: one loop, not two.
    heroObject.GetTransform().SetPosition({50, 0, 0});
    zone.Object().SetActive(false);
    zone.Object().SetActive(true);
    // A quarter second of fading out takes 1.0 down to 0.75. Two loops running together would
    // already have reached the resting 0.5.
    Step(15);
    EXPECT_NEAR(sprite.color.a, 0.75f, 0.02f);

    // ChangeAlpha clamps the resting alpha to the range from fadeMin to 1 instead of refusing the
    // value.
    zone.ChangeAlpha(-1.0f);
    EXPECT_FLOAT_EQ(zone.startAlpha, zone.fadeMin);
    zone.ChangeAlpha(3.0f);
    EXPECT_FLOAT_EQ(zone.startAlpha, 1.0f);
}

TEST_F(PowerZoneTemplates, EveryPowerHasOne) {
    // Walks the enum's own description, so a newly added power fails here until it has a template
    // named PowerZone_ plus the enumerator's name.
    for (const EnumEntry& e : DescribeEnum(VaroPower{})) {
        const VaroPower power = static_cast<VaroPower>(e.value);
        if (power == VaroPower::None || power == VaroPower::Jump_DEPRACATED) {
            continue;
        }
        SceneObject* zone = SceneLoader::Instantiate(std::string("PowerZone_") + e.name);
        ASSERT_NE(zone, nullptr) << e.name;
        const VaroPowerZone* component = zone->GetComponent<VaroPowerZone>();
        ASSERT_NE(component, nullptr) << e.name;
        // Catches a template that was copied from another power and kept the old value.
        EXPECT_EQ(component->Power, power);
        EXPECT_FALSE(component->m_GuiTexture.Empty());
        EXPECT_FALSE(component->sprtRen.empty());
        EXPECT_FALSE(component->partRen.empty());
    }
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
