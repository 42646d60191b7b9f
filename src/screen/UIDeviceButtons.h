#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/render/Sprite.h"
#include "screen/InputDevice.h"

namespace varo {

class SceneObject;
class UiImage;

// A device glyph on an interface image: the key, pad or touch picture of the control beside it.
// The layers call ChangeDevice when the player's device changes, and Enabling / Disabling when
// they gain or lose interaction. A glyph without a picture for the device hides itself and its
// companion object (`disableOnEmpty`).
class UIDeviceButtons : public Component {
public:
    SpriteHandle keyboardButton; // Keyboard and Mouse
    SpriteHandle padButton;
    SpriteHandle touchButton;
    Ref<SceneObject> disableOnEmpty;

    virtual void ChangeDevice(InputDevice device);
    void Disabling();
    void Enabling();

    void OnCreate() override;

protected:
    UiImage* Image();

private:
    Ref<UiImage> r;
    bool init = false;
};

// Shows or hides its whole object by device (only the flags of the device in use count).
class UIDeviceObjects : public UIDeviceButtons {
public:
    bool activeOnKeyboardMouse = false;
    bool activeOnPad = false;
    bool activeOnTouch = false;
    bool overrideChoices = false; // kept in the data; nothing reads it

    void ChangeDevice(InputDevice device) override;
};

} // namespace varo
