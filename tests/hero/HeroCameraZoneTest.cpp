#include "camera/VaroCameraZone.h"
#include "hero/HeroFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

class HeroCameraZone : public HeroFixture {};

TEST_F(HeroCameraZone, TheHeroWalkingThroughAZoneMakesItCurrentWhileInside) {
    Floor();
    SceneObject& zoneObject = Make("Zone");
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

} // namespace
} // namespace varo::test
