/*
 * Casts 3D rays at sphere and box volumes and checks which are picked, where and in what order.
 * Volumes are placed by their transforms alone, and no frame is stepped between a change and the
 * next ray, so each query has to work from the current transform, layer and active state.
 */
#include "platform/Layers.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Physics3D.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

class PhysicsPicking : public EngineTest {
protected:
    // Both shapes reach 1 unit from their centre along each axis, so an unturned volume at z = 10
    // has its front at z = 9 whichever is chosen.
    SceneObject& Volume(const std::string& name, Vec3 position, bool sphere) {
        SceneObject& o = Make(name);
        o.GetTransform().SetPosition(position);
        if (sphere) {
            o.AddComponent<SphereVolume>().radius = 1.0f;
        } else {
            o.AddComponent<BoxVolume>().size = {2, 2, 2};
        }
        return o;
    }
};

TEST_F(PhysicsPicking, TheRayFindsTheNearestVolumeWithItsSurface) {
    // The far volume is made first, so an answer in creation order would fail.
    Volume("Far", {0, 0, 20}, true);
    Volume("Near", {0, 0, 10}, false);
    const RaycastHit3D hit = Physics3D::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.object->Name(), "Near");
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    const auto all = Physics3D::RaycastAll({0, 0, 0}, {0, 0, 1});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].object->Name(), "Far");
    EXPECT_NEAR(all[1].point.z, 19.0f, 1e-4f);
    // The limit is measured to the surface: 9 is within 15, 19 is not.
    EXPECT_EQ(Physics3D::RaycastAll({0, 0, 0}, {0, 0, 1}, 15).size(), 1u) << "within the distance only";
    EXPECT_FALSE(Physics3D::Raycast({0, 0, 0}, {0, 0, -1})) << "nothing behind";
    EXPECT_FALSE(Physics3D::Raycast({5, 0, 0}, {0, 0, 1})) << "beside both";
}

TEST_F(PhysicsPicking, VolumesFollowTheirTransformLayerAndActivity) {
    SceneObject& box = Volume("Box", {0, 0, 10}, false);
    // The scale makes the half side 2, and the 45 degree turn about y points an edge at the ray.
    // Its half diagonal is 2 * sqrt(2), about 2.83, so the hit comes at about 7.17 and not at 8 as
    // for a flat face.
    box.GetTransform().SetEulerAngles({0, 45, 0});
    box.GetTransform().SetLocalScale({2, 2, 2});
    const RaycastHit3D turned = Physics3D::Raycast({0, 0, 0}, {0, 0, 1});
    ASSERT_TRUE(turned);
    EXPECT_NEAR(turned.distance, 10.0f - 2.0f * std::sqrt(2.0f), 1e-3f)
        << "the turned box meets the ray on an edge";
    box.SetLayer(Layers::NameToLayer("UI"));
    EXPECT_FALSE(Physics3D::Raycast({0, 0, 0}, {0, 0, 1}, 100, CollisionMatrix::MaskOf({"Ground"})));
    EXPECT_TRUE(Physics3D::Raycast({0, 0, 0}, {0, 0, 1}, 100, CollisionMatrix::MaskOf({"UI"})));
    EXPECT_FALSE(Physics3D::Raycast({0, 0, 10}, {0, 0, 1})) << "from inside, the volume is not picked";
    box.SetActive(false);
    EXPECT_FALSE(Physics3D::Raycast({0, 0, 0}, {0, 0, 1}));
}

} // namespace
} // namespace varo::test
