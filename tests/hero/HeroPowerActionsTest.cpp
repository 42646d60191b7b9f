/*
 * Plays four powers through the shipped hero and zone objects on stepped physics, and checks what
 * each does to his body, his state or his surroundings. MakeScene builds the floor, then the hero,
 * then a zone at or near his place, because the zone decides which power the button fires. A test
 * hands the button to UseAction and then steps the engine, and the results are read after those
 * steps. The release is a separate UseAction(false), which the held powers need in order to end.
 */
#include "hero/VaroBareer.h"
#include "hero/VaroHero.h"
#include "hero/VaroPowerZone.h"
#include "platform/Layers.h"
#include "platform/SceneLoader.h"
#include "platform/physics/Body.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/ShapeColliders.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// The hero over a floor whose top is at y = -3, a power zone at `zoneAt`.
class HeroPowerActionsTest : public EngineTest {
protected:
    VaroHero* MakeScene(VaroPower power, Vec3 heroAt, Vec3 zoneAt) {
        SceneObject& floor = Make("Floor");
        floor.SetTag("ground");
        floor.SetLayer(Layers::NameToLayer("Ground"));
        // The box is 10 high and centred on y = -8, so its top is at -8 + 5 = -3.
        floor.GetTransform().SetPosition({0, -8, 0});
        floor.AddComponent<BoxCollider>().size = {200, 10};
        InstantiateOptions at;
        at.position = heroAt;
        VaroHero* hero = SceneLoader::Instantiate("Hero", at)->GetComponent<VaroHero>();
        at.position = zoneAt;
        SceneLoader::Instantiate("PowerZone_" + PowerName(power), at);
        return hero;
    }
};

TEST_F(HeroPowerActionsTest, DashStartsFastAndDecays) {
    VaroHero* hero = MakeScene(VaroPower::Dash, {0, -1, 0}, {0, -1, 0});
    Step(30); // settle on the floor
    const float startX = hero->GetTransform().Position().x;
    hero->UseAction(true);
    Step(2);
    hero->UseAction(false);
    const float early = hero->Found().rigidBody->Velocity().x;
    EXPECT_GT(early, 99.0f); // the solver caps a body's travel per step
    Step(26);
    EXPECT_LT(hero->Found().rigidBody->Velocity().x, early);
    EXPECT_GT(hero->GetTransform().Position().x - startX, 20.0f);
}

TEST_F(HeroPowerActionsTest, InstantStopFreezesInTheAirUntilReleased) {
    VaroHero* hero = MakeScene(VaroPower::InstantStop, {0, 12, 0}, {0, 11, 0});
    Step(5);
    hero->UseAction(true);
    Step(2);
    EXPECT_EQ(hero->PowerState(), VaroHeroState::InstantStop);
    const float y = hero->GetTransform().Position().y;
    Step(30);
    EXPECT_NEAR(hero->GetTransform().Position().y, y, 1e-3f);
    hero->UseAction(false);
    Step(2);
    EXPECT_EQ(hero->PowerState(), VaroHeroState::None);
    // Falling again shows that the release gives the body back to gravity, and not only that the
    // state has changed.
    Step(20);
    EXPECT_LT(hero->GetTransform().Position().y, y - 0.5f);
}

TEST_F(HeroPowerActionsTest, DematHeldSwitchesDematCollisionsOffAndBack) {
    VaroHero* hero = MakeScene(VaroPower::Demat, {0, -1, 0}, {0, -1, 0});
    const int player = Layers::NameToLayer("Player");
    const int demat = Layers::NameToLayer("Demat");
    Step(10);
    hero->UseAction(true);
    Step(6);
    EXPECT_TRUE(hero->CurrentDemat());
    EXPECT_FALSE(CollisionMatrix::LayersCollide(player, demat));
    hero->UseAction(false);
    Step(3);
    EXPECT_TRUE(CollisionMatrix::LayersCollide(player, demat));
}

TEST_F(HeroPowerActionsTest, BarrierAgainstANearWallStepsTheHeroBack) {
    SceneObject& wall = Make("Wall");
    wall.SetTag("ground");
    wall.SetLayer(Layers::NameToLayer("Ground"));
    // The wall is 1 wide, so its near face is at 3.5 - 0.5 = 3. It is 8 high around y = 1 and so
    // reaches from the floor's top at -3 up to 5.
    wall.GetTransform().SetPosition({3.5f, 1, 0});
    wall.AddComponent<BoxCollider>().size = {1, 8};
    VaroHero* hero = MakeScene(VaroPower::Bareer, {0, 0.2f, 0}, {0, 0, 0});
    Step(10);
    ASSERT_TRUE(hero->Grounded());
    const float startX = hero->GetTransform().Position().x;
    hero->UseAction(true);
    Step(2);
    hero->UseAction(false);
    // There must be exactly one barrier before front() is read below, so the test stops here
    // otherwise.
    ASSERT_EQ(VaroBareer::All().size(), 1u);
    // Pulled 7 back from the template's place (10.0 ahead) against the wall at 3: more than
    // half the barrier's length 10, so he steps back 3.5.
    EXPECT_NEAR(VaroBareer::All().front()->GetTransform().Position().x, 3.0f, 0.05f);
    EXPECT_NEAR(hero->GetTransform().Position().x, startX - 3.5f, 0.05f);
}

} // namespace
} // namespace varo::test
