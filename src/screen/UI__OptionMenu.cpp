/*
 * Connects the option widgets to the display and the music manager. On the first frame the
 * resolution list and the full-screen switch are filled from the saved graphics options; after
 * that, each widget's operation reads its widget and passes the value on at once. Nothing here
 * writes back to the save. Resolution text links both directions: it is built from the stored
 * numbers to find the entry, and parsed to apply one.
 */
#include "screen/UI__OptionMenu.h"

#include "audio/VaroManageMusic.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/render/Display.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "progress/VaroSave.h"

#include <charconv>
#include <string>

namespace varo {

VARO_REGISTER_COMPONENT(UI__OptionMenu) {
    type.Field("m_SoundMenu", &UI__OptionMenu::m_SoundMenu)
        .Field("m_GraphicMenu", &UI__OptionMenu::m_GraphicMenu)
        .Field("m_ControlsMenu", &UI__OptionMenu::m_ControlsMenu)
        .Field("m_SliderSound", &UI__OptionMenu::m_SliderSound)
        .Field("m_SliderSFX", &UI__OptionMenu::m_SliderSFX)
        .Field("m_Resolution", &UI__OptionMenu::m_Resolution)
        .Field("m_Fullscreen", &UI__OptionMenu::m_Fullscreen)
        .Operation("ActivateMenu", &UI__OptionMenu::ActivateMenu)
        .Operation("SliderSound", &UI__OptionMenu::SliderSound)
        .Operation("SliderSFX", &UI__OptionMenu::SliderSFX)
        .Operation("ResolutionDropDown", &UI__OptionMenu::ResolutionDropDown)
        .Operation("FullscreenToggle", &UI__OptionMenu::FullscreenToggle);
}

namespace {

// Skips leading spaces, then reads digits up to the first character that is not one. Blank text,
// text without a number and a value too big for int all give 0.
int LeadingNumber(std::string_view text) {
    const std::size_t begin = text.find_first_not_of(' ');
    if (begin == std::string_view::npos) {
        return 0;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + begin, text.data() + text.size(), value);
    (void)end;
    return error == std::errc{} ? value : 0;
}

} // namespace

// Expects exactly one character on each side of the 'x'. In "1920 x 1080" the 'x' is at 5, so the
// width is read from the first 4 characters and the height from position 7.
void UI__OptionMenu::ParseResolution(std::string_view text, int& width, int& height) {
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos || x == 0) {
        width = 0;
        height = 0;
        return;
    }
    width = LeadingNumber(text.substr(0, x - 1));
    // substr throws when its start lies past the end, so text that stops right after the 'x' gives
    // height 0 instead.
    height = x + 2 <= text.size() ? LeadingNumber(text.substr(x + 2)) : 0;
}

void UI__OptionMenu::OnFirstFrame() {
    VaroSave* save = VaroSave::Single();
    if (save == nullptr) {
        return;
    }
    const VaroSave::GraphicOptionData& graphics = save->OptionsData().GraphicData;
    // Must match the list entries character for character, spaces included; when none matches, the
    // list keeps its current selection.
    const std::string stored =
        std::to_string(graphics.ResolutionWidth) + " x " + std::to_string(graphics.ResolutionHeight);
    if (Dropdown* list = m_Resolution.Get()) {
        for (std::size_t i = 0; i < list->options.size(); ++i) {
            if (list->options[i].text == stored) {
                list->SetSelectedIndexQuietly(static_cast<int>(i));
            }
        }
    }
    if (Toggle* full = m_Fullscreen.Get()) {
        full->SetOnQuietly(graphics.isFullScreen);
    }
}

// Hides all three pages before showing the requested one, so at most one of them stays open; null
// closes them all.
void UI__OptionMenu::ActivateMenu(SceneObject* a_menu) {
    for (const Ref<SceneObject>* page : {&m_SoundMenu, &m_GraphicMenu, &m_ControlsMenu}) {
        if (SceneObject* object = page->Get()) {
            object->SetActive(false);
        }
    }
    if (a_menu != nullptr) {
        a_menu->SetActive(true);
    }
}

void UI__OptionMenu::SliderSound() {}

void UI__OptionMenu::SliderSFX() {
    VaroManageMusic* music = VaroManageMusic::Single();
    const Slider* slider = m_SliderSFX.Get();
    if (music != nullptr && slider != nullptr) {
        music->SetSFXVolume(slider->Value());
    }
}

void UI__OptionMenu::ResolutionDropDown() {
    const Dropdown* list = m_Resolution.Get();
    if (list == nullptr) {
        return;
    }
    int width = 0;
    int height = 0;
    ParseResolution(list->SelectedText(), width, height);
    // Only the size changes here; the current full-screen state is passed through, just as the
    // switch below passes the current size through.
    Display::SetResolution(width, height, Display::FullScreen());
}

void UI__OptionMenu::FullscreenToggle() {
    if (const Toggle* full = m_Fullscreen.Get()) {
        Display::SetResolution(Display::Width(), Display::Height(), full->IsOn());
    }
}

} // namespace varo
