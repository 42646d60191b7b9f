#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "screen/InputDevice.h"
#include "scripted/Data.h"

#include <vector>

namespace varo {

class Selectable;
class UIDeviceButtons;
class UIManager;

// One page of the interface (a menu page, the pause page, the game screen): a scene object with
// its controls. Its manager opens and closes it; while it is focused it follows the player's
// device (keys and pad: a selected control; mouse and touch: pointing, nothing stays selected)
// and shows the glyphs of that device. `buttons` in hierarchy order are its navigation indices.
class UILayer : public Component {
public:
    bool useAnimator = false;   // open and close by playing `show` / `hide`
    bool keepNavigation = true; // false: no control is ever selected or reached by navigation
    DataEnum_Animation show;
    DataEnum_Animation hide;

    std::vector<Ref<Selectable>> buttons;
    std::vector<Ref<UIDeviceButtons>> deviceButtons;
    InputDevice device = InputDevice::Keyboard;
    Ref<Selectable> lastSelected;
    Ref<UIManager> manager;

    bool KeepNavigation() const { return keepNavigation; }
    bool Initialised() const { return init; }

    void Init();
    virtual void ActivateLayer();
    virtual void DeactivateLayer();
    virtual void OnChangeToKeyboard();
    virtual void OnChangeToMouse();
    virtual void OnChangeToPad();
    virtual void OnChangeToTouch();

    void UpdateDevice();
    void SetInterractable(bool action);
    void ButtonNavigation(Selectable* toSelect);
    void OtherNavigation();
    void UpdateSelection();

    // Becoming active: also when the component is enabled again on an active object.
    void OnEnable() override;
    void OnFrame() override;

private:
    bool init = false;
    Ref<SceneObject> previousSelected;
};

} // namespace varo
