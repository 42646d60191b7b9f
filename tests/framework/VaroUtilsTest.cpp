/*
 * Checks the gameplay helpers: cached layer numbers, flipping and facing, ground probes, tag
 * tests, easing and screenshots, and then the small helpers that change one part of a vector,
 * transform, matrix or colour. The layer numbers are static state, filled by the first getter and
 * kept from then on, which is why the first test reads them before calling one. Ground probes and
 * the barrier test build on those cached numbers. The object helpers are also called with null,
 * which must give false or do nothing.
 */
#include "framework/VaroUtils.h"
#include "platform/files/DataFolder.h"

#include "framework/VaroExt.h"
#include "platform/Layers.h"
#include "platform/ScreenCapture.h"
#include "platform/physics/Body.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/ShapeColliders.h"
#include "support/EngineFixture.h"

#include <fstream>
#include <gtest/gtest.h>

namespace varo::test {
namespace {

class VaroUtilsTest : public EngineTest {};

TEST_F(VaroUtilsTest, LayersAreLookedUpOnceOnFirstUse) {
    EXPECT_EQ(VaroUtils::GroundLayer, VaroUtils::kNotLookedUp);
    EXPECT_EQ(VaroUtils::WindLayerMask, VaroUtils::kNotLookedUp);
    const int ground = Layers::NameToLayer("Ground");
    // Asking for the wind mask fills the ground number too, as the next check shows.
    EXPECT_EQ(VaroUtils::GetWindLayerMask(), 1 << Layers::NameToLayer("Wind")); // any getter looks all up
    EXPECT_EQ(VaroUtils::GroundLayer, ground);
    EXPECT_EQ(VaroUtils::GetGroundLayerMask(), 1 << ground);
    EXPECT_EQ(VaroUtils::GetPlayerHitLayer(), Layers::NameToLayer("PlayerHit"));
    EXPECT_EQ(VaroUtils::GetEnemiesLayerMask(), 1 << Layers::NameToLayer("Enemies"));
    EXPECT_EQ(VaroUtils::GetPlayerLayer(), Layers::NameToLayer("Player"));
    EXPECT_EQ(VaroUtils::GetDematLayerMask(), 1 << Layers::NameToLayer("Demat"));
    // The lookup is not repeated, even when the names change.
    Layers::Load(TestDataDir() / "missing.json");
    Layers::ResetDefaults();
    // The name table has been reloaded and reset by now, and the getter must still give the number
    // cached earlier.
    EXPECT_EQ(VaroUtils::GetGroundLayer(), ground);
}

// Layers without "Wind".
class VaroUtilsNoWind : public EngineTest {
protected:
    // Takes the base configuration and swaps just the data folder, so the layer names come from
    // the short list written here.
    EngineConfig MakeConfig() override {
        m_dir = std::filesystem::path(::testing::TempDir()) / "varo_utils_nowind";
        std::filesystem::create_directories(m_dir);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the configuration is returned.
        std::ofstream(m_dir / "layers.json") << R"({"layers": ["Default", "Ground"]})";
        EngineConfig config = EngineTest::MakeConfig();
        config.dataDir = m_dir;
        return config;
    }
    std::filesystem::path m_dir;
};

TEST_F(VaroUtilsNoWind, AMissingLayerReadsMinusOneWithTheMaskOfBit31) {
    EXPECT_EQ(VaroUtils::GetWindLayer(), -1);
    // A shift by -1 uses its low five bits, which are 31, so the mask is 1 << 31 and not zero. A
    // caller cannot recognise a missing layer by an empty mask.
    EXPECT_EQ(VaroUtils::GetWindLayerMask(), static_cast<std::int32_t>(0x80000000u));
    // Ground is second in the list, so its number is 1. The missing name does not disturb the ones
    // that are found.
    EXPECT_EQ(VaroUtils::GetGroundLayer(), 1);
}

TEST_F(VaroUtilsTest, FlipHorizontalMirrorsScaleAndVelocity) {
    SceneObject& o = Make("Enemy");
    o.GetTransform().SetLocalScale({2, 3, 4});
    Body& body = o.AddComponent<Body>();
    body.SetVelocity({5, 1});
    // The second argument decides whether the velocity is mirrored along with the scale. Here x
    // goes from 2 to -2 and the body keeps its speed.
    VaroUtils::FlipHorizontal(&o, false);
    EXPECT_EQ(o.GetTransform().LocalScale(), (Vec3{-2, 3, 4})); // z kept: see the header
    EXPECT_EQ(body.Velocity(), (Vec2{5, 1}));
    VaroUtils::FlipHorizontal(&o, true);
    EXPECT_EQ(o.GetTransform().LocalScale(), (Vec3{2, 3, 4}));
    // The second flip brings the scale back to 2 and turns the velocity's x from 5 to -5. Its y
    // stays.
    EXPECT_EQ(body.Velocity(), (Vec2{-5, 1}));
    VaroUtils::FlipHorizontal(nullptr, true); // nothing to do

    // The flipped object still converts points into its local space.
    VaroUtils::FlipHorizontal(&o, false);
    // The object is at the origin with an x scale of -2, so world x = -2 becomes -2 / -2 = 1.
    EXPECT_NEAR(o.GetTransform().InverseTransformPoint({-2, 0, 0}).x, 1.0f, 1e-5f);
}

TEST_F(VaroUtilsTest, FacingAndTowardFollowTheSigns) {
    SceneObject& o = Make("O");
    struct Case {
        float pointX;
        float scaleX;
        // True when the point's side and the x scale have opposite signs. An offset of 0 counts as
        // positive: false for scale 1, true for scale -1. The point's y of 5 plays no part.
        bool toward;
    } cases[] = {{2, 1, false}, {-2, 1, true}, {0, 1, false}, {2, -1, true}, {-2, -1, false}, {0, -1, true}};
    for (const Case& c : cases) {
        o.GetTransform().SetLocalScale({c.scaleX, 1, 1});
        EXPECT_EQ(VaroUtils::IsToward(&o, {c.pointX, 5, 0}), c.toward) << c.pointX << " " << c.scaleX;
    }
    EXPECT_FALSE(VaroUtils::IsToward(nullptr, {}));
    o.GetTransform().SetLocalScale({1, 1, 1});
    EXPECT_TRUE(VaroUtils::IsFacingRight(&o.GetTransform()));
    o.GetTransform().SetLocalScale({-1, 1, 1});
    EXPECT_FALSE(VaroUtils::IsFacingRight(&o.GetTransform()));
    o.GetTransform().SetLocalScale({1, 1, 1});
    o.GetTransform().SetEulerAngles({0, 180, 0});
    // The scale is positive here, so facing must also take the rotation into account: a half turn
    // about y points the object left.
    EXPECT_FALSE(VaroUtils::IsFacingRight(&o.GetTransform()));
    EXPECT_FALSE(VaroUtils::IsFacingRight(nullptr));
}

TEST_F(VaroUtilsTest, GroundDetectionUsesLinesAndBoxesOnTheMask) {
    SceneObject& floor = Make("Floor");
    floor.SetLayer(VaroUtils::GetGroundLayer());
    floor.GetTransform().SetPosition({0, -0.5f, 0});
    // One unit high and centred at y = -0.5, the floor has its top edge at y = 0. The probes below
    // either cross that height or stop above it.
    floor.AddComponent<BoxCollider>().size = {10, 1};
    const int ground = VaroUtils::GetGroundLayerMask();
    EXPECT_TRUE(VaroUtils::DetectGround(Vec2{0, 1}, Vec2{0, -1}, ground));
    // The line ends 0.1 above the floor, so it finds nothing.
    EXPECT_FALSE(VaroUtils::DetectGround(Vec2{0, 1}, Vec2{0, 0.1f}, ground));
    EXPECT_FALSE(VaroUtils::DetectGround(Vec2{0, 1}, Vec2{0, -1}, VaroUtils::GetEnemiesLayerMask()));

    SceneObject& start = Make("Start");
    start.GetTransform().SetPosition({3, 1, 0});
    SceneObject& end = Make("End");
    end.GetTransform().SetPosition({3, -1, 5}); // z plays no part
    EXPECT_TRUE(VaroUtils::DetectGround(&start, &end, ground, false));
    end.GetTransform().SetPosition({3, 0.5f, 0});
    EXPECT_FALSE(VaroUtils::DetectGround(&start, &end, ground, true));
    // Without an end object the probe still finds the ground. Without a start object the answer is
    // false.
    EXPECT_TRUE(VaroUtils::DetectGround(&start, nullptr, ground, true));
    EXPECT_FALSE(VaroUtils::DetectGround(nullptr, &end, ground, false));

    // The rectangle is given by centre and size: at y = 0.2 its lower edge is at -0.3, inside the
    // floor. At y = 1 the edge is at 0.5, clear of it.
    EXPECT_TRUE(VaroUtils::DetectGroundRect({0, 0.2f}, {1, 1}, ground));
    EXPECT_FALSE(VaroUtils::DetectGroundRect({0, 1}, {1, 1}, ground));
    EXPECT_FALSE(VaroUtils::DetectGroundRect({0, 0.2f}, {1, 1}, VaroUtils::GetWindLayerMask()));
}

TEST_F(VaroUtilsTest, IdentityTestsCompareTagsAndLayers) {
    SceneObject& o = Make("O");
    EXPECT_FALSE(VaroUtils::IsBarrier(&o));
    o.SetTag("VaroBarrier");
    EXPECT_FALSE(VaroUtils::IsBarrier(&o)) << "the barrier stands on the ground layer";
    o.SetLayer(VaroUtils::GetGroundLayer());
    EXPECT_TRUE(VaroUtils::IsBarrier(&o));
    EXPECT_FALSE(VaroUtils::IsEnemy(&o));
    o.SetTag("VaroEnemy");
    // The object is still on the ground layer, so this test goes by the tag. The barrier test
    // above needs both tag and layer.
    EXPECT_TRUE(VaroUtils::IsEnemy(&o));
    EXPECT_FALSE(VaroUtils::IsBarrier(nullptr));
    EXPECT_FALSE(VaroUtils::IsEnemy(nullptr));
}

TEST_F(VaroUtilsTest, EasingCurves) {
    // EaseIn uses 1 - cos(t * pi / 2), which is 0.293 at one half, and EaseOut uses sin(t * pi /
    // 2), which is 0.707.
    EXPECT_NEAR(VaroUtils::EaseIn(0, 10, 0.5f), 2.93f, 0.01f);
    EXPECT_NEAR(VaroUtils::EaseOut(0, 10, 0.5f), 7.07f, 0.01f);
    for (auto ease : {&VaroUtils::EaseIn, &VaroUtils::EaseOut}) {
        EXPECT_NEAR(ease(0, 10, 0), 0.0f, 1e-5f);
        EXPECT_NEAR(ease(0, 10, 1), 10.0f, 1e-5f);
    }
    // The interpolation factor (not the coefficient) is clamped to 0..1.
    EXPECT_NEAR(VaroUtils::EaseIn(0, 10, 2), 10.0f, 1e-5f); // 1 - cos(pi) = 2
    EXPECT_NEAR(VaroUtils::EaseOut(0, 10, 3), 0.0f, 1e-5f); // sin(3 pi / 2) = -1
}

TEST_F(VaroUtilsTest, ScreenshotsGoInsideTheDataFolderAndAreLogged) {
    const std::filesystem::path data = std::filesystem::path(::testing::TempDir()) / "varo_utils_shots";
    // Removes what an earlier run may have left, so the folder check below proves that
    // TakeScreenshot created it.
    std::filesystem::remove_all(data);
    DataFolder::SetOverride(data);
    EXPECT_EQ(VaroUtils::GetAppDirectory(), data.string());
    EXPECT_EQ(VaroUtils::GetScreenshotsDirectory(), data.string() + "/Screenshot");
    // A trailing slash in the data folder must not lead to a double one in the result.
    DataFolder::SetOverride(data.string() + "/");
    EXPECT_EQ(VaroUtils::GetScreenshotsDirectory(), data.string() + "/Screenshot");

    std::string captured;
    // Takes the place of a renderer: it notes the requested file and reports success without
    // writing one.
    ScreenCapture::SetHandler([&](const std::filesystem::path& file) {
        captured = file.string();
        return true;
    });
    const std::string path = VaroUtils::TakeScreenshot();
    // The handler refers to a local variable, so it must not outlive the test. The last part also
    // needs it gone.
    ScreenCapture::SetHandler({});
    EXPECT_EQ(path, captured);
    EXPECT_TRUE(std::filesystem::is_directory(data / "Screenshot"));
    const std::string prefix = data.string() + "/Screenshot/Yorlin_";
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
    // It is fatal because substr below needs a path at least that long.
    ASSERT_EQ(path.rfind(prefix, 0), 0u) << path;
    const std::string stamp = path.substr(prefix.size());
    // Compares lengths with a sample of 23 characters, which also keeps the indexes below in
    // range.
    ASSERT_EQ(stamp.size(), std::string("2024-01-31-23-59-59.png").size()) << stamp;
    EXPECT_EQ(stamp.substr(stamp.size() - 4), ".png");
    // The dashes between year, month, day, hour, minute and second.
    for (std::size_t i : {4u, 7u, 10u, 13u, 16u}) {
        EXPECT_EQ(stamp[i], '-') << stamp;
    }
    EXPECT_TRUE(log.Contains("Screenshot saved to " + path, LogLevel::Info));

    // Without a renderer nothing is saved, and nothing claims it was.
    log.Clear();
    EXPECT_EQ(VaroUtils::TakeScreenshot(), "");
    EXPECT_EQ(log.Count("Screenshot saved to"), 0u);
    EXPECT_EQ(log.CountLevel(LogLevel::Warning), 1u);
    std::filesystem::remove_all(data);
}

enum class Colour { Red, Green, Blue };
// The parameter is unnamed because its type alone selects the overload. The table is static so
// that the returned span stays valid after the call.
inline std::span<const EnumEntry> DescribeEnum(Colour) {
    static const EnumEntry entries[] = {{"Red", 0}, {"Green", 1}, {"Blue", 2}};
    return entries;
}

// Has just a color member, which is all that SetColorAlpha needs from its argument.
struct Tinted {
    Rgba color{0.1f, 0.2f, 0.3f, 0.8f};
};

TEST_F(VaroUtilsTest, ExtensionHelpersEditOnePart) {
    EXPECT_EQ(VaroExt_Vector2::ToVector3({1, 2}, 3), (Vec3{1, 2, 3}));
    const Vec3 v{1, 2, 3};
    EXPECT_EQ(VaroExt_Vector3::SetX(v, 9), (Vec3{9, 2, 3}));
    EXPECT_EQ(VaroExt_Vector3::SetY(v, 9), (Vec3{1, 9, 3}));
    EXPECT_EQ(VaroExt_Vector3::SetZ(v, 9), (Vec3{1, 2, 9}));
    EXPECT_EQ(VaroExt_Vector3::AddX(v, 1), (Vec3{2, 2, 3}));
    EXPECT_EQ(VaroExt_Vector3::AddY(v, 1), (Vec3{1, 3, 3}));
    EXPECT_EQ(VaroExt_Vector3::AddZ(v, 1), (Vec3{1, 2, 4}));
    EXPECT_EQ(VaroExt_Vector3::AddXY(v, 1, 2), (Vec3{2, 4, 3}));

    SceneObject& parent = Make("Parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    SceneObject& o = Make("O", &parent);
    o.GetTransform().SetLocalPosition({1, 2, 3});
    Transform& t = o.GetTransform();
    VaroExt_Transform::SetPositionX(t, 0);
    // The setter works in world space: with the parent at x = 10, world x = 0 means local x = -10.
    EXPECT_EQ(t.Position(), (Vec3{0, 2, 3}));
    VaroExt_Transform::SetPositionY(t, 5);
    VaroExt_Transform::SetPositionZ(t, 6);
    EXPECT_EQ(t.Position(), (Vec3{0, 5, 6}));
    VaroExt_Transform::SetPositionXY(t, 7, 8);
    EXPECT_EQ(t.Position(), (Vec3{7, 8, 6}));
    VaroExt_Transform::SetPositionXY(t, Vec2{1, 1});
    EXPECT_EQ(t.Position(), (Vec3{1, 1, 6}));
    VaroExt_Transform::SetLocalPositionY(t, 4);
    // World x is 1 from the call before, so local x is 1 - 10 = -9. Only y was set in local space.
    EXPECT_EQ(t.LocalPosition(), (Vec3{-9, 4, 6}));
    t.SetLocalScale({2, 3, 4});
    VaroExt_Transform::MulLocalScaleX(t, -1.5f);
    EXPECT_EQ(t.LocalScale(), (Vec3{-3, 3, 4}));

    const Mat4 m = Mat4::TRS({1, 2, 3}, Quat::Euler(0, 0, 90), {2, 2, 2});
    const Mat4 placed = VaroExt_Matrix4x4::SetPosition(m, {5, 6, 7});
    EXPECT_EQ(placed.MultiplyPoint3x4({}), (Vec3{5, 6, 7}));
    // Vectors ignore the translation, so equal results show that the rotation and scale were kept.
    EXPECT_EQ(placed.MultiplyVector({1, 0, 0}), m.MultiplyVector({1, 0, 0}));
    // The move is added along the world axes, (1, 2, 3) + (1, 1, 1). Applied before the matrix it
    // would be turned by 90 degrees and doubled.
    EXPECT_EQ(VaroExt_Matrix4x4::Translate(m, {1, 1, 1}).MultiplyPoint3x4({}), (Vec3{2, 3, 4}));

    EXPECT_EQ(VaroExt_Color::SetAlpha({0.1f, 0.2f, 0.3f, 0.8f}, 0.5f), (Rgba{0.1f, 0.2f, 0.3f, 0.5f}));
    EXPECT_EQ(VaroExt_Color::MulAlpha({0.1f, 0.2f, 0.3f, 0.8f}, 0.5f), (Rgba{0.1f, 0.2f, 0.3f, 0.4f}));
    Tinted sprite;
    VaroExt_SpriteRenderer::SetColorAlpha(sprite, 0.25f);
    EXPECT_EQ(sprite.color, (Rgba{0.1f, 0.2f, 0.3f, 0.25f}));

    EXPECT_EQ(EnumValues::Count<Colour>(), 3);
    EXPECT_EQ(EnumValues::Count<BodyType>(), 3);
}

} // namespace
} // namespace varo::test
