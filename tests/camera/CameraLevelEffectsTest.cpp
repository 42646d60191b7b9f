/*
 * Checks that choosing a level by number on the manager applies that level's entry to the main
 * camera's effects and to the scene's sky. The fixture fills two entries and builds a tagged
 * camera with bloom on and its other effects off, so that switching shows either way. The tests
 * then call SetCamera and read back the enabled flags and the sky's top colour.
 */
#include "camera/VaroCameraLevels.h"
#include "flow/VaroManageLevels.h"
#include "platform/Scene.h"
#include "platform/effects/ImageEffects.h"
#include "platform/render/Camera.h"
#include "platform/render/Sky.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace varo::test {
namespace {

// A level manager with its level-camera manager, and a main camera carrying the effects.
class CameraLevelEffectsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneObject& levels = Make("LevelManager");
        // Added before the manager, which is expected to know it by the assertion below.
        cameraLevels = &levels.AddComponent<VaroCameraLevels>();
        LevelCameraEffects e;
        e.item.SetColor("_TopColor", Rgba{0.1f, 0.2f, 0.3f, 1.0f});
        e.noiseAndG = true;
        e.vandChromeAb = true;
        e.bloomOp = false;
        e.sunSh = true;
        e.ccc = {true, false};      // two flags for three effects: the third keeps its state
        e.screenOvl = {true, true}; // one overlay for two flags: the missing one is skipped
        // The position in this list is the level number: 0 is an untouched default entry, 1 is the
        // one filled in above.
        cameraLevels->levelsSetup = {LevelCameraEffects{}, e};
        manager = &levels.AddComponent<VaroManageLevels>();
        ASSERT_EQ(manager->CameraLevelManager(), cameraLevels);

        SceneObject& cam = Make("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        for (Component* c : std::initializer_list<Component*>{
                 &cam.AddComponent<NoiseAndGrain>(), &cam.AddComponent<VignetteAndChromaticAberration>(),
                 &cam.AddComponent<ColorCorrectionCurves>(), &cam.AddComponent<ScreenOverlay>(),
                 &cam.AddComponent<SunShafts>()}) {
            c->SetEnabled(false);
        }
        // Bloom alone stays enabled, because entry 1 asks for it to be off.
        cam.AddComponent<Bloom>();
        // The child brings the colour corrections to three, one more than entry 1 has flags for.
        SceneObject& lens = Make("Lens", &cam);
        lens.AddComponent<ColorCorrectionCurves>().SetEnabled(false);
        lens.AddComponent<ColorCorrectionCurves>().SetEnabled(false);
        camera = &cam;
    }
    template <class T>
    bool On(std::size_t index = 0) {
        // The index counts through the camera's own components and its children's; at() fails on a
        // missing one instead of reading past the end.
        return camera->GetComponentsInChildren<T>(true).at(index)->Enabled();
    }
    Rgba SkyTop() { return SceneSky::Get(GetEngine().Scenes().ActiveScene()).topColor; }

    VaroCameraLevels* cameraLevels = nullptr;
    VaroManageLevels* manager = nullptr;
    SceneObject* camera = nullptr;
};

TEST_F(CameraLevelEffectsTest, TheLevelsEntrySwitchesTheCamerasEffectsAndSetsTheSky) {
    manager->SetCamera(1);
    EXPECT_TRUE(On<NoiseAndGrain>());
    EXPECT_TRUE(On<VignetteAndChromaticAberration>());
    EXPECT_FALSE(On<Bloom>());
    EXPECT_TRUE(On<SunShafts>());
    EXPECT_TRUE(On<ColorCorrectionCurves>(0));
    EXPECT_FALSE(On<ColorCorrectionCurves>(1));
    EXPECT_FALSE(On<ColorCorrectionCurves>(2)); // beyond the flags: left as it was
    EXPECT_TRUE(On<ScreenOverlay>());
    // The list holds the three effects found, not just the two that have a flag.
    EXPECT_EQ(cameraLevels->CCC.size(), 3u);
    EXPECT_EQ(SkyTop(), (Rgba{0.1f, 0.2f, 0.3f, 1.0f}));

    // Going back to the default entry turns off what entry 1 turned on, so effects do not pile up
    // from level to level.
    manager->SetCamera(0);
    EXPECT_FALSE(On<NoiseAndGrain>());
    EXPECT_FALSE(On<ScreenOverlay>());
    EXPECT_FALSE(On<ColorCorrectionCurves>(0));
}

TEST_F(CameraLevelEffectsTest, ANumberWithoutAnEntryLeavesTheSceneAsItWas) {
    const Rgba sky = SkyTop();
    // One below the first entry, one just past the last of the two, and one far beyond.
    for (int number : {-1, 2, 40}) {
        manager->SetCamera(number);
        EXPECT_FALSE(On<NoiseAndGrain>()) << number;
        EXPECT_TRUE(On<Bloom>()) << number;
        EXPECT_EQ(SkyTop(), sky) << number;
    }
}

} // namespace
} // namespace varo::test
