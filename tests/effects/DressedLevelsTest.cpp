/*
 * Loads one shipped level per parameter and checks that its ground is built from path terrain and
 * that one skin switch changes the whole scene. The test walks the children of the Level object,
 * then finds the scene's VaroReskin and compares terrain materials and tree sprites with the names
 * the level's skin calls for. After NextSkin it repeats the comparison with the other skin's
 * names, so the tree count taken before the switch is the reference for the one after it.
 */
#include "effects/VaroReskin.h"
#include "platform/Layers.h"
#include "platform/SceneManager.h"
#include "platform/physics/ShapeColliders.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/terrain/PathTerrain.h"
#include "platform/terrain/PathTerrainCollider.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace varo::test {
namespace {

struct DressedLevel {
    const char* scene;
    VaroSkin skin; // the skin the level is drawn in and its table starts in
};

// The shipped levels drawn with path terrain: every walkable ground piece is a terrain with its
// collider, and the whole level is drawn in the skin its table starts in, so K turns all of it.
class DressedLevelsTest : public EngineTest, public ::testing::WithParamInterface<DressedLevel> {};

std::vector<PathTerrain*> Terrains(SceneManager& scenes) {
    return scenes.FindObjectsOfType<PathTerrain>();
}

TEST_P(DressedLevelsTest, GroundIsTerrainInTheStartingSkinAndTheSkinKeyTurnsAllOfIt) {
    const DressedLevel level = GetParam();
    SceneManager& scenes = GetEngine().Scenes();
    ASSERT_NE(scenes.LoadSceneNow(level.scene), nullptr);
    Step();

    // The level's standing ground (the mechanisms' moving parts are ground too, but not terrain).
    SceneObject* ground = scenes.FindObject("Level");
    ASSERT_NE(ground, nullptr);
    const int groundLayer = Layers::NameToLayer("Ground");
    int pieces = 0;
    for (std::size_t i = 0; i < ground->ChildCount(); ++i) {
        const SceneObject& o = *ground->Child(i);
        // Tag and layer must both match, so other children of Level need no terrain.
        if (!o.CompareTag("ground") || o.Layer() != groundLayer) {
            continue;
        }
        ++pieces;
        EXPECT_NE(o.GetComponent<PathTerrain>(), nullptr) << o.Name();
        EXPECT_NE(o.GetComponent<PathTerrainCollider>(), nullptr) << o.Name();
        // A box left beside the terrain collider would give the piece a second collision shape.
        EXPECT_EQ(o.GetComponent<BoxCollider>(), nullptr) << o.Name() << " keeps its box";
    }
    // Without this, a level whose ground lost its tag or layer would pass, because the loop would
    // have checked nothing.
    EXPECT_GT(pieces, 0);

    VaroReskin* skins = scenes.FindObjectOfType<VaroReskin>();
    ASSERT_NE(skins, nullptr);
    EXPECT_EQ(skins->Ui_Skin(), level.skin);

    // A Wind level starts on Wind_Ground with Tree sprites and must end on Mossy_Ground with
    // MossyTree; a Mossy level goes the opposite way.
    const std::string start = level.skin == VaroSkin::Mossy ? "Mossy_Ground" : "Wind_Ground";
    const std::string other = level.skin == VaroSkin::Mossy ? "Wind_Ground" : "Mossy_Ground";
    const std::string startTree = level.skin == VaroSkin::Mossy ? "MossyTree" : "Tree";
    const std::string otherTree = level.skin == VaroSkin::Mossy ? "Tree" : "MossyTree";
    auto countTrees = [&](const std::string& sprite) {
        int n = 0;
        for (SpriteRenderer* s : scenes.FindObjectsOfType<SpriteRenderer>()) {
            n += s->sprite.Name() == sprite ? 1 : 0;
        }
        return n;
    };
    for (PathTerrain* t : Terrains(scenes)) {
        EXPECT_EQ(t->terrainMaterial.Name(), start) << t->Object().Name();
    }
    const int trees = countTrees(startTree);
    EXPECT_GT(trees, 0);
    // Trees of the other skin at the start would spoil the later count. With 7 Tree and 0
    // MossyTree here, the switch must give exactly 7 MossyTree, and one tree left behind shows as
    // 6.
    EXPECT_EQ(countTrees(otherTree), 0);

    skins->NextSkin();
    for (PathTerrain* t : Terrains(scenes)) {
        EXPECT_EQ(t->terrainMaterial.Name(), other) << t->Object().Name();
    }
    EXPECT_EQ(countTrees(otherTree), trees);
    EXPECT_EQ(Errors(), 0u);
}

// A new level's row must name the skin its table starts in, or the Ui_Skin check fails.
INSTANTIATE_TEST_SUITE_P(Shipped, DressedLevelsTest,
                         ::testing::Values(DressedLevel{"W01_Level02", VaroSkin::Wind},
                                           DressedLevel{"W01_Level03", VaroSkin::Wind},
                                           DressedLevel{"W01_Level04", VaroSkin::Wind},
                                           DressedLevel{"W01_Level05", VaroSkin::Wind},
                                           DressedLevel{"W01_Level06", VaroSkin::Wind},
                                           DressedLevel{"W02_Level01", VaroSkin::Mossy},
                                           DressedLevel{"W02_Level02", VaroSkin::Mossy},
                                           DressedLevel{"W02_Level03", VaroSkin::Mossy},
                                           DressedLevel{"W02_Level04", VaroSkin::Mossy},
                                           DressedLevel{"EnemyDemo", VaroSkin::Wind}),
                         [](const ::testing::TestParamInfo<DressedLevel>& param) {
                             // gtest needs these names to be unique, so a scene can be listed only
                             // once.
                             return std::string(param.param.scene);
                         });

} // namespace
} // namespace varo::test
