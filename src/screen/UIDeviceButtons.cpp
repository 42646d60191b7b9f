/*
 * Swaps the picture of a control hint to match the input device. ChangeDevice sets the sprite
 * first and then goes through Enabling or Disabling according to whether a sprite resulted; a
 * layer may also call those two directly. Both keep the companion object in step with the image.
 * The derived class switches its whole object instead.
 */
#include "screen/UIDeviceButtons.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/UiGraphic.h"

namespace varo {

VARO_REGISTER_COMPONENT(UIDeviceButtons) {
    type.Field("keyboardButton", &UIDeviceButtons::keyboardButton)
        .Field("padButton", &UIDeviceButtons::padButton)
        .Field("touchButton", &UIDeviceButtons::touchButton)
        .Field("disableOnEmpty", &UIDeviceButtons::disableOnEmpty);
}

VARO_REGISTER_COMPONENT(UIDeviceObjects) {
    type.Base<UIDeviceButtons>()
        .Field("activeOnKeyboardMouse", &UIDeviceObjects::activeOnKeyboardMouse)
        .Field("activeOnPad", &UIDeviceObjects::activeOnPad)
        .Field("activeOnTouch", &UIDeviceObjects::activeOnTouch)
        .Field("overrideChoices", &UIDeviceObjects::overrideChoices);
}

void UIDeviceButtons::OnCreate() {
    Image();
}

UiImage* UIDeviceButtons::Image() {
    // The flag records that the search was made, so an object without an image is searched once
    // and gives null afterwards.
    if (!init) {
        init = true;
        r.Reset(Object().GetComponent<UiImage>());
    }
    return r.Get();
}

void UIDeviceButtons::ChangeDevice(InputDevice device) {
    UiImage* image = Image();
    if (image == nullptr) {
        return;
    }
    if (!Object().ActiveInHierarchy()) {
        Object().SetActive(true);
    }
    switch (device) {
    case InputDevice::Keyboard:
    case InputDevice::Mouse:
        image->SetSprite(keyboardButton);
        break;
    case InputDevice::Pad:
        image->SetSprite(padButton);
        break;
    case InputDevice::Touch:
        image->SetSprite(touchButton);
        break;
    }
    if (image->GetSprite() == nullptr) {
        Disabling();
    } else {
        Enabling();
    }
}

void UIDeviceButtons::Disabling() {
    if (UiImage* image = Image()) {
        image->SetEnabled(false);
    }
    if (SceneObject* companion = disableOnEmpty.Get()) {
        companion->SetActive(false);
    }
}

// The sprite is tested again because a layer regaining interaction calls this without
// ChangeDevice; a glyph with no picture then keeps its image untouched and its companion hidden.
void UIDeviceButtons::Enabling() {
    UiImage* image = Image();
    const bool hasPicture = image != nullptr && image->GetSprite() != nullptr;
    if (image != nullptr && hasPicture) {
        image->SetEnabled(true);
    }
    if (SceneObject* companion = disableOnEmpty.Get()) {
        companion->SetActive(hasPicture);
    }
}

// The base version is not called, so the sprites and disableOnEmpty play no part in a device
// change here.
void UIDeviceObjects::ChangeDevice(InputDevice device) {
    bool shown = false;
    switch (device) {
    case InputDevice::Keyboard:
    case InputDevice::Mouse:
        shown = activeOnKeyboardMouse;
        break;
    case InputDevice::Pad:
        shown = activeOnPad;
        break;
    case InputDevice::Touch:
        shown = activeOnTouch;
        break;
    }
    Object().SetActive(shown);
}

} // namespace varo
