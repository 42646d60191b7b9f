/*
 * Checks that a camera zone becomes current while the hero is inside it and gives that up when he
 * leaves. The first test lets physics deliver the trigger events; the second calls them by hand,
 * to tell the hero's own foot collider from his hit box, which carries the same tag.
 */
#include "camera/VaroCameraZone.h"
#include "hero/HeroFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

class HeroCameraZone : public HeroFixture {};

TEST_F(HeroCameraZone, TheHeroWalkingThroughAZoneMakesItCurrentWhileInside) {
    Floor();
    SceneObject& zoneObject = Make("Zone");
    // The box spans x from -2 to 2 and y from -1 to 5, so the hero spawned at x = 0 starts inside
    // and x = 20 is well clear.
    zoneObject.GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    auto& box = zoneObject.AddComponent<BoxCollider>();
    box.size = {4.0f, 6.0f};
    box.isTrigger = true;
    auto& zone = zoneObject.AddComponent<VaroCameraZone>();

    VaroHero& hero = SpawnHero({0.0f, kFeet + 0.02f});
    Step(5);
    EXPECT_EQ(VaroCameraZone::getCurrent(), &zone);
    hero.GetTransform().SetPosition({20.0f, kFeet + 0.02f, 0.0f});
    Step(5);
    EXPECT_EQ(VaroCameraZone::getCurrent(), nullptr) << "leaving the zone gives the camera back to the hero";
}

// The zones know the hero by the tag of his object, which the shipped hero carries; his hit box
// carries it too but is no part of the test.
TEST_F(HeroCameraZone, OnlyTheHerosOwnObjectCountsNotHisHitBox) {
    VaroHero& hero = SpawnHero({0.0f, 30.0f});
    // Belongs to no object; it is built only to read the default tag.
    const VaroCameraZone defaults;
    EXPECT_TRUE(hero.Object().CompareTag(defaults.heroTag));
    SceneObject* hitBox = hero.Found().hitBox.Get();
    ASSERT_NE(hitBox, nullptr);
    ASSERT_TRUE(hitBox->CompareTag(defaults.heroTag));

    SceneObject& zoneObject = Make("Zone");
    auto& box = zoneObject.AddComponent<BoxCollider>();
    box.size = {4.0f, 6.0f};
    box.isTrigger = true;
    auto& zone = zoneObject.AddComponent<VaroCameraZone>();
    // The hero is up at y = 30 and no frame runs, so these direct calls are the only events the
    // zone gets.
    zone.OnTriggerEnter(*hitBox->GetComponent<Collider>());
    EXPECT_EQ(VaroCameraZone::getCurrent(), nullptr);
    zone.OnTriggerEnter(*hero.Found().footCollider);
    EXPECT_EQ(VaroCameraZone::getCurrent(), &zone);
    zone.OnTriggerExit(*hitBox->GetComponent<Collider>());
    EXPECT_EQ(VaroCameraZone::getCurrent(), &zone) << "the hit box leaving takes nothing away";
    zone.OnTriggerExit(*hero.Found().footCollider);
    EXPECT_EQ(VaroCameraZone::getCurrent(), nullptr);
}

} // namespace
} // namespace varo::test
