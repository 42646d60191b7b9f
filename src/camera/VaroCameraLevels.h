#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/render/Material.h"

#include <vector>

namespace varo {

class Bloom;
class ColorCorrectionCurves;
class NoiseAndGrain;
class ScreenOverlay;
class SunShafts;
class VignetteAndChromaticAberration;

// The look of one level: which image effects of the main camera are on, and the sky material.
struct LevelCameraEffects {
    Material item; // the sky material
    bool noiseAndG = false;
    bool vandChromeAb = false;
    bool bloomOp = false;
    bool glitch = false;
    bool sunSh = false;
    std::vector<bool> ccc = std::vector<bool>(5, false); // by colour-correction effect, in the order found
    std::vector<bool> screenOvl = std::vector<bool>(2, false); // by screen-overlay effect, in the order found

    template <class F>
    static void Describe(F& f) {
        f.Field("item", &LevelCameraEffects::item)
            .Field("noiseAndG", &LevelCameraEffects::noiseAndG)
            .Field("vandChromeAb", &LevelCameraEffects::vandChromeAb)
            .Field("bloomOp", &LevelCameraEffects::bloomOp)
            .Field("glitch", &LevelCameraEffects::glitch)
            .Field("sunSh", &LevelCameraEffects::sunSh)
            .Field("ccc", &LevelCameraEffects::ccc)
            .Field("screenOvl", &LevelCameraEffects::screenOvl);
    }
};

// The level-camera manager of the root scene: applies the level's entry of levelsSetup (chosen
// by the level manager's camera-effect number) to the effects found on the main camera, for
// levels and auto-scroll levels only. Effects with more instances than flags keep their state.
// The level manager sits above the camera and tells it what is playing (SetLevelShown).
class VaroCameraLevels : public Component {
public:
    std::vector<LevelCameraEffects> levelsSetup;

    // The glitch effect is the game's own component, found by this type name.
    static constexpr const char* kGlitchTypeName = "GlitchEffect";

    void InitiateCamera();
    // What the level manager has on: a level (or auto-scroll level) or another scene, and the
    // level's camera-effect number.
    void SetLevelShown(bool levelPlays, int cameraNumber);

    // The effects found by the last InitiateCamera that ran.
    Ref<NoiseAndGrain> NoiseAndG;
    Ref<VignetteAndChromaticAberration> VandChromeAb;
    std::vector<Ref<ColorCorrectionCurves>> CCC;
    Ref<Bloom> BloomOp;
    std::vector<Ref<ScreenOverlay>> ScreenOvl;
    Ref<Component> glitch;
    Ref<SunShafts> SunSh;

    void OnFirstFrame() override;

private:
    void FindEffects(SceneObject& camera);

    bool m_levelPlays = false;
    int m_cameraNumber = 0;
};

} // namespace varo
