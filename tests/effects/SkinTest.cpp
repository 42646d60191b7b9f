/*
 * Checks skin switching, the validity rules of skin table entries, the colour arithmetic, and the
 * component that feeds that arithmetic to a sprite's shader. The skin tests build a small table by
 * hand and compare the names of sprites and terrain materials before and after a switch. The
 * colour cases need no engine, while the last test renders a square and reads its middle pixel.
 */
#include "effects/VaroReskin.h"
#include "effects/YorlinShaderInterface.h"
#include "platform/render/ColourAdjust.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/terrain/PathTerrain.h"
#include "presentation/RenderFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

class SkinTest : public EngineTest {
protected:
    SpriteRenderer& Sprite(const std::string& name, const std::string& sprite,
                           SceneObject* parent = nullptr) {
        SpriteRenderer& s = Make(name, parent).AddComponent<SpriteRenderer>();
        s.sprite = sprite;
        return s;
    }
    VaroReskin& Table() {
        VaroReskin& r = Make("Skins").AddComponent<VaroReskin>();
        VaroReskinSpriteEntry tree;
        // Slot order follows the skins: the first slot is the Wind look and the second the Mossy
        // one.
        tree.m_Obj = {SpriteHandle("Tree"), SpriteHandle("MossyTree")};
        VaroReskinSpriteEntry half; // one slot only: skipped
        half.m_Obj = {SpriteHandle("WindBush"), SpriteHandle()};
        r.m_Sprites = {tree, half};
        VaroReskinTerrainMaterialEntry ground;
        ground.m_Obj = {TerrainMaterialHandle("Wind_Ground"), TerrainMaterialHandle("Mossy_Ground")};
        r.m_TerrainMaterials = {ground};
        return r;
    }
};

// Ui_Skin with an argument switches the skin and without one reads it. A sprite changes only if
// its name is in a valid entry: Tree becomes MossyTree, nested or not, while WindBush stays
// because its entry is half filled and WindRock because it has no entry.
TEST_F(SkinTest, SwitchingSwapsEveryMatchingSpriteAndMaterialAndSwitchesBack) {
    VaroReskin& skins = Table();
    SpriteRenderer& tree = Sprite("Tree", "Tree");
    SpriteRenderer& nested = Sprite("Nested Tree", "Tree", &Make("Props"));
    SpriteRenderer& bush = Sprite("Bush", "WindBush");
    SpriteRenderer& rock = Sprite("Rock", "WindRock");
    SpriteRenderer& own = Sprite("Own Tree", "Tree", &skins.Object()); // under the table: untouched
    PathTerrain& ground = Make("Ground").AddComponent<PathTerrain>();
    ground.terrainMaterial = TerrainMaterialHandle("Wind_Ground");

    skins.Ui_Skin(VaroSkin::Mossy);
    EXPECT_EQ(skins.Ui_Skin(), VaroSkin::Mossy);
    EXPECT_EQ(tree.sprite.Name(), "MossyTree");
    EXPECT_EQ(nested.sprite.Name(), "MossyTree");
    EXPECT_EQ(bush.sprite.Name(), "WindBush");
    EXPECT_EQ(rock.sprite.Name(), "WindRock");
    EXPECT_EQ(own.sprite.Name(), "Tree");
    EXPECT_EQ(ground.terrainMaterial.Name(), "Mossy_Ground");

    // Mossy is the last skin, so the next one wraps round to Wind and the same table is applied
    // backwards.
    skins.NextSkin();
    EXPECT_EQ(skins.m_Skin, VaroSkin::Wind);
    EXPECT_EQ(tree.sprite.Name(), "Tree");
    EXPECT_EQ(nested.sprite.Name(), "Tree");
    EXPECT_EQ(ground.terrainMaterial.Name(), "Wind_Ground");
}

TEST_F(SkinTest, EntriesAreValidOnlyWithBothSlotsSet) {
    VaroReskinSpriteEntry entry;
    EXPECT_FALSE(entry.CheckValid()); // two empty slots
    entry.m_Obj = {SpriteHandle("Tree"), SpriteHandle("MossyTree")};
    EXPECT_TRUE(entry.CheckValid());
    // GetOtherSkins leaves out the slot of the index it is given, so index 1 returns only slot 0,
    // the Tree.
    EXPECT_EQ(entry.GetOtherSkins(1).size(), 1u);
    EXPECT_EQ(entry.GetOtherSkins(1)[0].Name(), "Tree");
    entry.m_Obj = {SpriteHandle("Tree")};
    EXPECT_FALSE(entry.CheckValid());
    // A single-slot entry has no other look to offer, so the list is empty rather than an error.
    EXPECT_TRUE(entry.GetOtherSkins(0).empty());
    EXPECT_EQ(*entry.GetEntryType(), typeid(SpriteHandle));

    VaroReskin& skins = Table();
    skins.m_Sprites.emplace_back().m_Obj.clear();
    // Rectify brings an entry with no slots back to the two that the skins need.
    skins.Rectify();
    EXPECT_EQ(skins.m_Sprites.back().m_Obj.size(), 2u);
}

TEST(ColourAdjustment, HueSaturationValueAndBlend) {
    struct Case {
        ColourAdjust adjust;
        Rgba in;
        Rgba out;
    };
    // The fields are hue shift in degrees, saturation, value, and a blend colour whose alpha is
    // its strength. A shift of 120 turns red to green and -120 turns it to blue. Saturation 0
    // leaves red's full value, which is white, and value 0.5 halves every channel. Blending blue
    // at 0.5 gives 0.5 red and 0.5 blue. The alpha of the input passes through unchanged.
    const Case cases[] = {
        {{}, {0.2f, 0.4f, 0.6f, 1}, {0.2f, 0.4f, 0.6f, 1}},
        {{120.0f, 1, 1, {1, 1, 1, 0}}, {1, 0, 0, 1}, {0, 1, 0, 1}},
        {{-120.0f, 1, 1, {1, 1, 1, 0}}, {1, 0, 0, 0.5f}, {0, 0, 1, 0.5f}},
        {{0, 0, 1, {1, 1, 1, 0}}, {1, 0, 0, 1}, {1, 1, 1, 1}},
        {{0, 1, 0.5f, {1, 1, 1, 0}}, {1, 0.5f, 0, 1}, {0.5f, 0.25f, 0, 1}},
        {{0, 1, 1, {0, 0, 1, 0.5f}}, {1, 0, 0, 1}, {0.5f, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        const Rgba got = c.adjust.Apply(c.in);
        EXPECT_NEAR(got.r, c.out.r, 1e-4f);
        EXPECT_NEAR(got.g, c.out.g, 1e-4f);
        EXPECT_NEAR(got.b, c.out.b, 1e-4f);
        EXPECT_NEAR(got.a, c.out.a, 1e-4f);
    }
}

class ShaderInterfacePixels : public RenderTest {};

// The component's fields are changed between steps without any call to apply them, so the pixel
// shows whether they are fed again. Red shifted by 120 degrees reads as pure green, and
// ResetValues must bring back plain red.
TEST_F(ShaderInterfacePixels, TheSpriteIsDrawnWithTheValuesFedEveryFrame) {
    MakeCamera();
    SceneObject& o = Make("Square");
    SpriteRenderer& s = o.AddComponent<SpriteRenderer>();
    s.shape = ShapeKind::Rectangle;
    s.size = {2, 2};
    s.color = {1, 0, 0, 1};
    YorlinShaderInterface& colours = o.AddComponent<YorlinShaderInterface>();
    colours.Hue = 120.0f;
    Step(2);
    EXPECT_EQ(s.material.Shader(), YorlinShaderInterface::k_ShaderName);
    EXPECT_EQ(s.material.GetFloat("_HueShift"), 120.0f);
    EXPECT_EQ(At(50, 50), PackPixel(0, 255, 0));
    colours.Alpha = 0.0f; // fed on the next frame: the sprite disappears
    Step();
    EXPECT_EQ(At(50, 50), kBlack);
    colours.ResetValues();
    Step();
    EXPECT_EQ(At(50, 50), kRed);
}

} // namespace
} // namespace varo::test
