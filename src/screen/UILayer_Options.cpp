/*
 * Lets the player change sound, display and pad options row by row, with each change shown on the
 * row. Opening the page fills the controls from the save store, or from the display and fixed
 * defaults when there is none. Each frame then turns a new press into one step on the selected
 * row, and closing copies the values back into the store. Sound, screen mode and quality are
 * applied while the page is still open. The flags pressed and start carry the press from frame to
 * frame, and m_resolutionChosen carries a resolution pick from the step methods to the closing
 * copy.
 */
#include "screen/UILayer_Options.h"

#include "audio/VaroManageMusic.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/render/Display.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiGraphic.h"
#include "progress/ResolutionStart.h"
#include "progress/VaroSave.h"
#include "screen/QualitySettingsNavigation.h"
#include "screen/SelectableSound.h"
#include "screen/UIManager.h"

#include <algorithm>

namespace varo {

// The reference script is not registered here, because OnCreate finds it on the page's own object.
VARO_REGISTER_COMPONENT(UILayer_Options) {
    type.Base<UILayer>()
        .Field("resolution", &UILayer_Options::resolution)
        .Field("resolutionText", &UILayer_Options::resolutionText)
        .Field("quality", &UILayer_Options::quality)
        .Field("soundSFX", &UILayer_Options::soundSFX)
        .Field("toggleSound", &UILayer_Options::toggleSound)
        .Field("sliderSFX", &UILayer_Options::sliderSFX)
        .Field("soundMusic", &UILayer_Options::soundMusic)
        .Field("toggleMusic", &UILayer_Options::toggleMusic)
        .Field("sliderMusic", &UILayer_Options::sliderMusic)
        .Field("screenMode", &UILayer_Options::screenMode)
        .Field("modeFullScreen", &UILayer_Options::modeFullScreen)
        .Field("modeWindowed", &UILayer_Options::modeWindowed)
        .Field("sensibility", &UILayer_Options::sensibility)
        .Field("sliderSensibility", &UILayer_Options::sliderSensibility)
        .Field("allRows", &UILayer_Options::allRows)
        .Operation("SetVolumes", &UILayer_Options::SetVolumes)
        .Operation("SetNextResolution", &UILayer_Options::SetNextResolution)
        .Operation("SetPreviousResolution", &UILayer_Options::SetPreviousResolution)
        .Operation("Back", &UILayer_Options::Back);
}

namespace {

void SetRowActive(const Ref<Selectable>& row, bool active) {
    if (Selectable* control = row.Get()) {
        control->Object().SetActive(active);
    }
}

template <class T>
void SetShown(const Ref<T>& ref, bool shown) {
    if (T* target = ref.Get()) {
        target->Object().SetActive(shown);
    }
}

// A scene object is switched directly, while the template above goes through a component's
// Object(). For a Ref<SceneObject> the compiler prefers this non-template overload.
void SetShown(const Ref<SceneObject>& ref, bool shown) {
    if (SceneObject* target = ref.Get()) {
        target->SetActive(shown);
    }
}

// Disabling and enabling a control drops its pressed look, so a flip shows at once.
void Refresh(Selectable* control) {
    if (control != nullptr) {
        control->SetEnabled(false);
        control->SetEnabled(true);
    }
}

// A selected slider moves itself with left and right.
bool SelectedIs(const Selectable* control) {
    const EventSystem* events = EventSystem::Current();
    return events != nullptr && control != nullptr && events->SelectedObject() == &control->Object();
}

// The switch is asked first, so an off row gives 0 whatever its slider holds. A slider counts only
// while it is visible; an on row with a hidden slider gives the full 1.
float RowVolume(const Toggle* toggle, const Slider* slider) {
    if (toggle != nullptr && !toggle->IsOn()) {
        return 0.0f;
    }
    if (slider != nullptr && slider->Object().ActiveInHierarchy()) {
        return slider->Value();
    }
    return 1.0f;
}

// A switch shows on for any volume above zero; a shown slider takes the volume itself (or the
// full volume when the sound is off, so switching it on again is heard).
void ShowVolume(Toggle* toggle, Slider* slider, float volume) {
    if (toggle != nullptr) {
        toggle->SetOnQuietly(volume > 0.0f);
    }
    if (slider != nullptr) {
        slider->SetValueQuietly(volume > 0.0f ? volume : 1.0f);
    }
}

} // namespace

void UILayer_Options::OnCreate() {
    // Looked up before the early return, since both page layouts use the captions in OnEnable and
    // OnFrame.
    script.Reset(Object().GetComponent<QualitySettingsNavigation>());
    if (allRows) {
        return;
    }
    SetRowActive(resolution, false);
    SetRowActive(quality, false);
    SetRowActive(screenMode, false);
    Selectable* music = soundMusic.Get();
    Selectable* pad = sensibility.Get();
    if (music != nullptr && pad != nullptr) {
        // The navigation is edited as a local copy, so each control needs SetNavigation for the
        // new link to take effect.
        Navigation down = music->GetNavigation();
        down.down.Reset(pad);
        music->SetNavigation(down);
        Navigation up = pad->GetNavigation();
        up.up.Reset(music);
        pad->SetNavigation(up);
    }
    SetRowActive(sensibility, false);
    SetShown(toggleSound, true);
    SetShown(toggleMusic, true);
    // With the sliders hidden, RowVolume gives only 0 or 1, and ActOnSoundRow ignores left and
    // right.
    SetShown(sliderSFX, false);
    SetShown(sliderMusic, false);
}

void UILayer_Options::OnEnable() {
    UILayer::OnEnable();
    m_openedFrame = Time::Get().frameCount;
    // Cleared at each opening, so a pick made during an earlier visit is not stored again by this
    // one.
    m_resolutionChosen = false;
    ResolutionStart::Init();
    if (VaroSave* save = VaroSave::Single()) {
        const VaroSave::ConfigData& options = save->OptionsData();
        ShowScreenMode(options.GraphicData.isFullScreen);
        ShowVolume(toggleSound.Get(), sliderSFX.Get(), options.SoundData.SFXVolume);
        ShowVolume(toggleMusic.Get(), sliderMusic.Get(), options.SoundData.SoundVolume);
        if (Slider* slider = sliderSensibility.Get()) {
            slider->SetValueQuietly(options.GraphicData.sensibilityPad);
        }
    } else {
        // Without a store the page shows the display's real mode, full volumes and the same 0.5
        // that UILayer_Game::Sensibility falls back to.
        ShowScreenMode(Display::FullScreen());
        ShowVolume(toggleSound.Get(), sliderSFX.Get(), 1.0f);
        ShowVolume(toggleMusic.Get(), sliderMusic.Get(), 1.0f);
        if (Slider* slider = sliderSensibility.Get()) {
            slider->SetValueQuietly(0.5f);
        }
    }
    ShowResolution();
    if (QualitySettingsNavigation* captions = script.Get()) {
        captions->SetQuality(Display::QualityLevel());
    }
}

// Writes through a reference into the store's own data, so no separate call hands the options
// back. Without a store the choices are not kept, and without a sensitivity slider the stored
// speed stays as it was.
void UILayer_Options::OnDisable() {
    VaroSave* save = VaroSave::Single();
    if (save == nullptr) {
        return;
    }
    VaroSave::ConfigData& options = save->OptionsData();
    options.SoundData.SFXVolume = EffectsVolume();
    options.SoundData.SoundVolume = MusicVolume();
    // Only a resolution the player picked here is stored: the list's first entry, or whatever
    // the index happened to hold, is not a choice.
    if (m_resolutionChosen) {
        if (const std::optional<Resolution> chosen = ResolutionStart::Current()) {
            options.GraphicData.ResolutionWidth = chosen->width;
            options.GraphicData.ResolutionHeight = chosen->height;
            save->ResolutionChosen();
        }
    }
    options.GraphicData.isFullScreen = Display::FullScreen();
    if (const Slider* slider = sliderSensibility.Get()) {
        options.GraphicData.sensibilityPad = slider->Value();
    }
}

float UILayer_Options::MusicVolume() const {
    return RowVolume(toggleMusic.Get(), sliderMusic.Get());
}

float UILayer_Options::EffectsVolume() const {
    return RowVolume(toggleSound.Get(), sliderSFX.Get());
}

void UILayer_Options::SetVolumes() {
    if (VaroManageMusic* music = VaroManageMusic::Single()) {
        music->ChangeVolume(MusicVolume(), EffectsVolume());
    }
}

// Shows a dash when ResolutionStart has no current entry, so the text never keeps an outdated
// size.
void UILayer_Options::ShowResolution() {
    UiText* text = resolutionText.Get();
    if (text == nullptr) {
        return;
    }
    const std::optional<Resolution> current = ResolutionStart::Current();
    text->SetText(current ? std::to_string(current->width) + " x " + std::to_string(current->height) : "-");
}

// Wraps at the end: with 4 entries, index 3 gives (3 + 1) % 4 = 0. The check for an empty list
// also prevents a remainder by zero.
void UILayer_Options::SetNextResolution() {
    const int count = ResolutionStart::Count();
    if (count == 0) {
        return;
    }
    ResolutionStart::SetResolution((ResolutionStart::Index() + 1) % count);
    m_resolutionChosen = true;
    ShowResolution();
}

void UILayer_Options::SetPreviousResolution() {
    const int count = ResolutionStart::Count();
    if (count == 0) {
        return;
    }
    const int index = ResolutionStart::Index();
    // Any index of 0 or below wraps to the last entry, so with 4 entries 0 leads to 3. A plain
    // index - 1 would leave the list.
    ResolutionStart::SetResolution(index <= 0 ? count - 1 : index - 1);
    m_resolutionChosen = true;
    ShowResolution();
}

void UILayer_Options::ShowScreenMode(bool fullScreen) {
    SetShown(modeFullScreen, fullScreen);
    SetShown(modeWindowed, !fullScreen);
}

void UILayer_Options::Back() {
    if (UIManager* owner = manager.Get()) {
        owner->Back();
    }
}

// The selection may sit on a control inside the row, such as its slider, and still count for the
// row. A row hidden by OnCreate is never selected here, so OnFrame needs no check of allRows.
bool UILayer_Options::RowSelected(const Selectable* row) const {
    if (row == nullptr || !row->Object().ActiveInHierarchy()) {
        return false;
    }
    const EventSystem* events = EventSystem::Current();
    const SceneObject* selected = events != nullptr ? events->SelectedObject() : nullptr;
    return selected != nullptr && selected->IsChildOf(row->Object());
}

void UILayer_Options::PlaySubmit(Selectable* row) {
    if (row == nullptr) {
        return;
    }
    if (SelectableSound* sound = row->Object().GetComponent<SelectableSound>()) {
        sound->PlaySubmit();
    }
}

// Clamped to 0 and the slider's own maximum: with a maximum of 1, 0.95 plus 0.1 ends at 1.
void UILayer_Options::StepSlider(Slider* slider, float by) {
    if (slider != nullptr) {
        slider->SetValue(std::clamp(slider->Value() + by, 0.0f, slider->maximum));
    }
}

// Handles one sound row, and does nothing unless that row holds the selection. Only ClicInput
// flips the switch here; a Submit sets start but leaves click false. Left and right step a visible
// slider unless the slider itself is selected, as it would then move twice for one press.
void UILayer_Options::ActOnSoundRow(Selectable* row, Toggle* toggle, Slider* slider, float h, bool click) {
    if (!RowSelected(row)) {
        return;
    }
    if (start && click && toggle != nullptr) {
        toggle->SetOn(!toggle->IsOn());
        PlaySubmit(row);
        Refresh(row);
    } else if (start && h != 0.0f && slider != nullptr && slider->Object().ActiveInHierarchy() &&
               !SelectedIs(slider)) {
        // Stepping a switched-off row turns it on and starts from silence rather than from the
        // slider's old value. Right then gives 0 + 0.1 = 0.1, while left is clamped back to 0.
        if (toggle != nullptr && !toggle->IsOn()) {
            toggle->SetOn(true);
            slider->SetValueQuietly(0.0f);
        }
        StepSlider(slider, h > 0.0f ? k_VolumeStep : -k_VolumeStep);
        PlaySubmit(row);
    }
    // Runs on every frame the row is selected, not just on a press, so a slider that moves itself
    // is heard as well.
    SetVolumes();
}

void UILayer_Options::OnFrame() {
    UILayer::OnFrame();
    const float h = Input::GetAxisRaw("Horizontal");
    const bool click = Input::GetButtonDown("ClicInput");
    const bool confirm = Input::GetButtonDown("Submit") || click;
    // start is true only in the frame of a new press. Holding right for three frames and letting
    // go gives start as true, false, false, false, while pressed stays true until the release. A
    // confirm sets start again even while a direction is held.
    if ((!pressed && h != 0.0f) || confirm) {
        pressed = true;
        start = true;
    } else if (h != 0.0f && pressed && start) {
        start = false;
    } else if (h == 0.0f && pressed) {
        pressed = false;
        start = false;
    }
    // The press that opened the page belongs to the control that opened it.
    if (Time::Get().frameCount == m_openedFrame) {
        return;
    }

    // Both sound rows come before the start check because they must refresh the volumes on frames
    // without a press too.
    ActOnSoundRow(soundMusic.Get(), toggleMusic.Get(), sliderMusic.Get(), h, click);
    ActOnSoundRow(soundSFX.Get(), toggleSound.Get(), sliderSFX.Get(), h, click);
    if (!start) {
        return;
    }
    if (RowSelected(resolution.Get())) {
        // Confirm is tested together with right, so a confirm while left is held still steps
        // forward.
        if (h > 0.0f || confirm) {
            SetNextResolution();
        } else if (h < 0.0f) {
            SetPreviousResolution();
        }
        PlaySubmit(resolution.Get());
    }
    if (RowSelected(screenMode.Get()) && (h != 0.0f || confirm)) {
        const SceneObject* full = modeFullScreen.Get();
        // The visible mark decides the direction, and the display is asked only if that mark is
        // not set. Left, right and confirm all swap, as there are just two modes.
        const bool toWindow = full != nullptr ? full->ActiveSelf() : Display::FullScreen();
        ShowScreenMode(!toWindow);
        Display::SetFullScreen(!toWindow);
        PlaySubmit(screenMode.Get());
    }
    if (RowSelected(quality.Get())) {
        if (QualitySettingsNavigation* captions = script.Get()) {
            // A negative level means there is nothing to apply, and the display keeps its quality.
            int level = -1;
            if (h > 0.0f || confirm) {
                level = captions->NextQuality();
            } else if (h < 0.0f) {
                level = captions->PreviousQuality();
            }
            if (level >= 0) {
                Display::SetQualityLevel(level);
            }
        }
        PlaySubmit(quality.Get());
    }
    // Confirm alone does nothing here, since it gives no direction. The sound is taken from the
    // slider's object rather than the row's.
    if (RowSelected(sensibility.Get()) && h != 0.0f && !SelectedIs(sliderSensibility.Get())) {
        StepSlider(sliderSensibility.Get(), h > 0.0f ? k_SensibilityStep : -k_SensibilityStep);
        PlaySubmit(sliderSensibility.Get());
    }
}

} // namespace varo
