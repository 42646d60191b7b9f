/*
 * Drives one page: gathers its controls and device glyphs, follows the device in use and keeps the
 * event system's selection in line with it. OnFrame compares the current device with the stored
 * one, calls the matching change handler, and then lets UpdateSelection record what is selected.
 * lastSelected links the two ways of working: pointing fills it, and a change to keys or pad
 * starts from it in ButtonNavigation. The device is also written to UIManager::lastDevice, which a
 * layer takes over when it is enabled. With keepNavigation false the selection steps fall away.
 */
#include "screen/UILayer.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "screen/InputManager.h"
#include "screen/SelectableSound.h"
#include "screen/StandaloneInputModuleCustom.h"
#include "screen/UIDeviceButtons.h"
#include "screen/UIManager.h"
#include "scripted/GameActions.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(UILayer) {
    type.Field("useAnimator", &UILayer::useAnimator)
        .Field("keepNavigation", &UILayer::keepNavigation)
        .Field("show", &UILayer::show)
        .Field("hide", &UILayer::hide)
        .Operation("ActivateLayer", &UILayer::ActivateLayer)
        .Operation("DeactivateLayer", &UILayer::DeactivateLayer);
}

namespace {

// Disabling and enabling a control drops its highlighted, pressed and selected look.
void Refresh(Selectable& control) {
    control.SetEnabled(false);
    control.SetEnabled(true);
}

} // namespace

// The body runs once, so the indices in buttons stay as gathered; controls added to the hierarchy
// later are not picked up by another call.
void UILayer::Init() {
    if (init) {
        return;
    }
    if (!InputManager::Defined()) {
        InputManager::SetMultiTouch(true);
        InputManager::DefineAxisInputs("Mouse X", "Mouse Y", "Horizontal", "Vertical");
    }
    init = true;
    buttons.clear();
    for (Selectable* control : GameActions::GetComponentsHierarchy<Selectable>(Object())) {
        buttons.emplace_back(control);
    }
    deviceButtons.clear();
    for (UIDeviceButtons* glyph : GameActions::GetComponentsHierarchy<UIDeviceButtons>(Object())) {
        deviceButtons.emplace_back(glyph);
    }
    // Clearing lastSelected would not be enough here: each control carries its own navigation
    // mode, and None takes it out of directional movement.
    if (!keepNavigation) {
        for (const Ref<Selectable>& ref : buttons) {
            if (Selectable* control = ref.Get()) {
                Navigation navigation = control->GetNavigation();
                navigation.mode = NavigationMode::None;
                control->SetNavigation(navigation);
            }
        }
    }
    if (EventSystem* events = EventSystem::Current()) {
        events->ClearSelection();
    }
    ButtonNavigation(lastSelected.Get());
    device = UIManager::lastDevice;
}

void UILayer::OnEnable() {
    Init();
    ButtonNavigation(lastSelected.Get());
    device = UIManager::lastDevice;
    UpdateDevice();
}

void UILayer::UpdateDevice() {
    for (const Ref<UIDeviceButtons>& ref : deviceButtons) {
        if (UIDeviceButtons* glyph = ref.Get()) {
            glyph->ChangeDevice(device);
        }
    }
}

void UILayer::OnFrame() {
    if (!init) {
        return;
    }
    const InputDevice current = InputManager::GetDevice();
    // The handlers of this class store the new device, so a change is handled in one frame and not
    // again in the next.
    if (current != device) {
        switch (current) {
        case InputDevice::Keyboard:
            OnChangeToKeyboard();
            break;
        case InputDevice::Mouse:
            OnChangeToMouse();
            break;
        case InputDevice::Pad:
            OnChangeToPad();
            break;
        case InputDevice::Touch:
            OnChangeToTouch();
            break;
        }
    }
    UpdateSelection();
}

void UILayer::ActivateLayer() {
    SetInterractable(true);
    if (useAnimator) {
        GameActions::PlayAnimations(show);
    } else {
        Object().SetActive(true);
    }
    SetEnabled(true);
}

void UILayer::DeactivateLayer() {
    // The controls are disabled before the hide animation starts, so the page cannot be used while
    // it plays.
    SetInterractable(false);
    if (useAnimator) {
        GameActions::PlayAnimations(hide); // its "disable" trigger deactivates the object
    } else {
        Object().SetActive(false);
    }
}

void UILayer::SetInterractable(bool action) {
    SetEnabled(action);
    for (const Ref<Selectable>& ref : buttons) {
        if (Selectable* control = ref.Get()) {
            control->SetEnabled(action);
        }
    }
    for (const Ref<UIDeviceButtons>& ref : deviceButtons) {
        if (UIDeviceButtons* glyph = ref.Get()) {
            if (action) {
                glyph->Enabling();
            } else {
                glyph->Disabling();
            }
        }
    }
}

// Selects the control at toSelect's index, or starts at the first when toSelect is null or not in
// the list, and moves on past controls that are not explicit or not active. With three explicit
// controls, the second asked for but inactive, i goes from 1 to 2 and the third is selected; if
// that is inactive too, i reaches 3 and the last loop takes the first explicit control.
void UILayer::ButtonNavigation(Selectable* toSelect) {
    EventSystem* events = EventSystem::Current();
    if (!keepNavigation) {
        if (events != nullptr && events->ActiveModule() != nullptr) {
            events->ClearSelection();
        }
        return;
    }
    std::size_t i = 0;
    if (toSelect != nullptr) {
        const auto found = std::find_if(buttons.begin(), buttons.end(),
                                        [&](const Ref<Selectable>& ref) { return ref.Get() == toSelect; });
        if (found != buttons.end()) {
            i = static_cast<std::size_t>(found - buttons.begin());
        }
    }
    for (std::size_t j = 0; j < buttons.size(); ++j) {
        Selectable* control = buttons[j].Get();
        if (control == nullptr) {
            continue; // a missing control does not move the choice on
        }
        if (j == i && control->GetNavigation().mode == NavigationMode::Explicit) {
            // Refreshed before Select, since disabling the control afterwards would drop the
            // selected look again.
            Refresh(*control);
            if (control->Object().ActiveInHierarchy()) {
                control->Select();
            } else {
                ++i;
            }
            continue;
        }
        if (j == i) {
            ++i;
        }
        Refresh(*control);
    }
    if (i < buttons.size()) {
        return;
    }
    for (const Ref<Selectable>& ref : buttons) {
        if (Selectable* control = ref.Get();
            control != nullptr && control->GetNavigation().mode == NavigationMode::Explicit) {
            control->Select();
            return;
        }
    }
}

void UILayer::OtherNavigation() {
    if (!keepNavigation) {
        return;
    }
    for (const Ref<Selectable>& ref : buttons) {
        if (Selectable* control = ref.Get()) {
            Refresh(*control);
        }
    }
}

void UILayer::UpdateSelection() {
    if (!keepNavigation) {
        return;
    }
    EventSystem* events = EventSystem::Current();
    if (events == nullptr) {
        return;
    }
    if (device == InputDevice::Mouse &&
        dynamic_cast<StandaloneInputModuleCustom*>(events->ActiveModule()) != nullptr) {
        SceneObject* hovered = nullptr;
        // The first hovered object that is itself a control wins, so a plain label lying over a
        // button is passed over. With none found, null is set below and the selection is cleared.
        for (const Ref<SceneObject>& ref : StandaloneInputModuleCustom::LastPointerEventData().hovered) {
            if (SceneObject* object = ref.Get();
                object != nullptr && object->GetComponent<Selectable>() != nullptr) {
                hovered = object;
                break;
            }
        }
        if (hovered != events->SelectedObject() && !events->IsSelecting()) {
            events->SetSelectedObject(hovered);
        }
    }
    SceneObject* selected = events->SelectedObject();
    // Null is recorded too, so leaving a control and returning to it plays the sound again, while
    // lastSelected keeps its value for a later change to keys or pad.
    if (selected != previousSelected.Get()) {
        previousSelected.Reset(selected);
        if (selected != nullptr) {
            lastSelected.Reset(selected->GetComponent<Selectable>());
            if (SelectableSound* sound = selected->GetComponent<SelectableSound>()) {
                sound->PlaySelected();
            }
        }
    }
}

void UILayer::OnChangeToKeyboard() {
    const InputDevice previous = device;
    Input::SetCursorVisible(true);
    // Keyboard and pad both work on a selected control, so a change between them leaves the
    // selection alone. Coming from mouse or touch, one has to be chosen, starting from the last
    // control pointed at.
    if (previous != InputDevice::Pad) {
        ButtonNavigation(lastSelected.Get());
    }
    device = UIManager::lastDevice = InputDevice::Keyboard;
    StandaloneInputModuleCustom::ActivateMouseProcess = false;
    UpdateDevice();
}

void UILayer::OnChangeToMouse() {
    Input::SetCursorVisible(true);
    device = UIManager::lastDevice = InputDevice::Mouse;
    StandaloneInputModuleCustom::ActivateMouseProcess = true;
    // Drops the selected look from the controls; from here on UpdateSelection follows the hovered
    // object.
    OtherNavigation();
    UpdateDevice();
}

void UILayer::OnChangeToPad() {
    const InputDevice previous = device;
    if (previous != InputDevice::Pad) {
        Input::SetCursorVisible(false);
    }
    if (previous != InputDevice::Keyboard) {
        ButtonNavigation(lastSelected.Get());
    }
    device = UIManager::lastDevice = InputDevice::Pad;
    StandaloneInputModuleCustom::ActivateMouseProcess = false;
    UpdateDevice();
}

void UILayer::OnChangeToTouch() {
    if (device != InputDevice::Touch) {
        Input::SetCursorVisible(false);
    }
    device = UIManager::lastDevice = InputDevice::Touch;
    OtherNavigation();
    UpdateDevice();
}

} // namespace varo
