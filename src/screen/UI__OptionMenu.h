#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <string_view>

namespace varo {

class Dropdown;
class SceneObject;
class Slider;
class Toggle;

// A plain options menu: sub-pages (sound, graphics, controls), the effects volume slider, a
// resolution list whose entries read "width x height", and a full-screen switch.
class UI__OptionMenu : public Component {
public:
    Ref<SceneObject> m_SoundMenu;
    Ref<SceneObject> m_GraphicMenu;
    Ref<SceneObject> m_ControlsMenu;
    Ref<Slider> m_SliderSound;
    Ref<Slider> m_SliderSFX;
    Ref<Dropdown> m_Resolution;
    Ref<Toggle> m_Fullscreen;

    // "1920 x 1080" -> 1920, 1080; a number that cannot be read gives 0.
    static void ParseResolution(std::string_view text, int& width, int& height);

    void ActivateMenu(SceneObject* a_menu);
    void SliderSound();
    void SliderSFX();
    void ResolutionDropDown();
    void FullscreenToggle();

    void OnFirstFrame() override;
};

} // namespace varo
