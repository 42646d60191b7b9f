/*
 * Switches the main camera's image effects and the scene's sky to match the level being played.
 * SetLevelShown only stores the state; InitiateCamera acts on it, so the state has to be set
 * before the first frame, or InitiateCamera called again afterwards. Each run looks the effects up
 * afresh on the current main camera, then applies the chosen entry of levelsSetup.
 */
#include "camera/VaroCameraLevels.h"

#include "platform/Engine.h"
#include "platform/FieldCodec.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/effects/ImageEffects.h"
#include "platform/render/Camera.h"
#include "platform/render/Sky.h"
#include "scripted/GameActions.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroCameraLevels) {
    type.Field("levelsSetup", &VaroCameraLevels::levelsSetup)
        .Operation("InitiateCamera", &VaroCameraLevels::InitiateCamera);
}

namespace {

template <class T>
std::vector<Ref<T>> AllIn(const SceneObject& root) {
    std::vector<Ref<T>> found;
    for (T* effect : GameActions::GetComponentsHierarchy<T>(root)) {
        found.emplace_back(effect);
    }
    return found;
}

// A camera may lack some of the effects; those are skipped.
void Switch(Component* effect, bool on) {
    if (effect != nullptr) {
        effect->SetEnabled(on);
    }
}

} // namespace

void VaroCameraLevels::OnFirstFrame() {
    InitiateCamera();
}

void VaroCameraLevels::FindEffects(SceneObject& camera) {
    NoiseAndG.Reset(GameActions::GetComponentHierarchy<NoiseAndGrain>(camera));
    VandChromeAb.Reset(GameActions::GetComponentHierarchy<VignetteAndChromaticAberration>(camera));
    CCC = AllIn<ColorCorrectionCurves>(camera);
    BloomOp.Reset(GameActions::GetComponentHierarchy<Bloom>(camera));
    ScreenOvl = AllIn<ScreenOverlay>(camera);
    glitch.Reset(nullptr);
    camera.Walk([this](SceneObject& o) {
        // The walk visits the remaining objects too, so this test keeps the first match from being
        // replaced.
        if (!glitch) {
            glitch.Reset(FindComponentByTypeName(o, kGlitchTypeName));
        }
    });
    SunSh.Reset(GameActions::GetComponentHierarchy<SunShafts>(camera));
}

void VaroCameraLevels::SetLevelShown(bool levelPlays, int cameraNumber) {
    m_levelPlays = levelPlays;
    m_cameraNumber = cameraNumber;
}

void VaroCameraLevels::InitiateCamera() {
    if (!m_levelPlays) {
        return;
    }
    Camera* main = Camera::Main();
    if (main == nullptr) {
        return;
    }
    // The lookup comes before the index check, so the public effect references are refreshed even
    // when the number has no entry in levelsSetup.
    FindEffects(main->Object());
    const int index = m_cameraNumber;
    if (index < 0 || static_cast<std::size_t>(index) >= levelsSetup.size()) {
        return;
    }
    const LevelCameraEffects& e = levelsSetup[static_cast<std::size_t>(index)];
    Switch(NoiseAndG.Get(), e.noiseAndG);
    Switch(VandChromeAb.Get(), e.vandChromeAb);
    // Stops at the shorter list: with three effects and five flags, the last two flags go unused.
    for (std::size_t k = 0; k < CCC.size() && k < e.ccc.size(); ++k) {
        Switch(CCC[k].Get(), e.ccc[k]);
    }
    Switch(BloomOp.Get(), e.bloomOp);
    for (std::size_t k = 0; k < e.screenOvl.size() && k < ScreenOvl.size(); ++k) {
        Switch(ScreenOvl[k].Get(), e.screenOvl[k]);
    }
    Switch(glitch.Get(), e.glitch);
    Switch(SunSh.Get(), e.sunSh);
    if (Scene* scene = Engine::Current().Scenes().ActiveScene()) {
        SceneSky::SetMaterial(*scene, e.item);
    }
}

} // namespace varo
