#include "weapons/Gun.h"

#include "WeaponFixture.h"
#include "platform/input/InputModule.h"
#include "platform/input/Key.h"
#include "support/InputEvents.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace varo::test {
namespace {

// "Fire1" (left Control) sends a rocket the way the gun's root faces: turned about the
// vertical axis, the root faces left and the rocket flies left, turned half round.
TEST_F(WeaponFixture, GunFiresARocketTheWayItsRootFaces) {
    InputModule& input = GetEngine().AddModule(std::make_unique<InputModule>());
    SceneObject& root = Make("Robot");
    SceneObject& muzzle = Make("Muzzle", &root);
    muzzle.GetTransform().SetLocalPosition({1.0f, 0.5f, 0.0f});
    Gun& gun = muzzle.AddComponent<Gun>();
    gun.rocket = "HeroBullet";
    gun.speed = 12.0f;
    Step(1);

    input.Queue(KeyEvent(Key::LeftControl, true));
    Step(1);
    input.Queue(KeyEvent(Key::LeftControl, false));
    SceneObject* right = TestScene().FindPath("HeroBullet");
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->GetComponent<Body>()->Velocity(), (Vec2{12.0f, 0.0f}));
    EXPECT_NEAR(right->GetTransform().Position().x, 1.0f, 1e-4f);
    right->SetName("Fired");

    root.GetTransform().SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
    SceneObject* left = gun.Shoot();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->GetComponent<Body>()->Velocity(), (Vec2{-12.0f, 0.0f}));
    EXPECT_NEAR(std::fabs(left->GetTransform().EulerAngles().z), 180.0f, 0.01f);
    EXPECT_EQ(Errors(), 0u);
}

} // namespace
} // namespace varo::test
