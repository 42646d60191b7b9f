#pragma once

#include "platform/Ref.h"
#include "screen/UILayer.h"

#include <cstdint>

namespace varo {

class QualitySettingsNavigation;
class SceneObject;
class Selectable;
class Slider;
class Toggle;
class UiText;

// The options page, shared by the main menu and the pause page of a level. Each row is a
// selectable; the page acts on the selected row each frame: the music and effects rows switch
// their sound on and off (and, with their sliders shown, set its volume with left and right),
// the resolution and quality rows step through their lists, the screen-mode row swaps full
// screen and window, the sensitivity row moves the pad cursor's speed. The stored options are
// read when the page opens and written back into the save store when it closes; the store
// writes them to disk at quit and applies them at the next start.
class UILayer_Options : public UILayer {
public:
    Ref<Selectable> resolution;
    Ref<UiText> resolutionText;
    Ref<Selectable> quality;
    Ref<Selectable> soundSFX;
    Ref<Toggle> toggleSound;
    Ref<Slider> sliderSFX;
    Ref<Selectable> soundMusic;
    Ref<Toggle> toggleMusic;
    Ref<Slider> sliderMusic;
    Ref<Selectable> screenMode;
    Ref<SceneObject> modeFullScreen;
    Ref<SceneObject> modeWindowed;
    Ref<Selectable> sensibility;
    Ref<Slider> sliderSensibility;
    // False: the page's first build, with only the two sound switches. True: every row the
    // scene data sets, with the volume sliders shown.
    bool allRows = false;

    static constexpr float k_SensibilityStep = 0.1f;
    static constexpr float k_VolumeStep = 0.1f;

    QualitySettingsNavigation* Script() const { return script.Get(); }
    // The volume a row's switch and slider give (0 while switched off).
    float MusicVolume() const;
    float EffectsVolume() const;

    void SetVolumes();
    void SetNextResolution();
    void SetPreviousResolution();
    // Closes the page through its manager (its Back button and Cancel).
    void Back();

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    bool RowSelected(const Selectable* row) const;
    void ShowResolution();
    void ShowScreenMode(bool fullScreen);
    void ActOnSoundRow(Selectable* row, Toggle* toggle, Slider* slider, float h, bool click);
    static void StepSlider(Slider* slider, float by);
    static void PlaySubmit(Selectable* row);

    Ref<QualitySettingsNavigation> script;
    bool pressed = false;
    bool start = false;
    bool m_resolutionChosen = false;
    std::int64_t m_openedFrame = -1;
};

} // namespace varo
