/*
 * Shows tutorial hints by title inside one panel and can freeze the hero meanwhile. ShowText opens
 * the panel and leaves on only the hints with that title; Lock then takes the hero's inputs and
 * starts a routine that waits for a click, or for Unlock when pages hold the lock. That routine
 * returns the inputs and closes hint and panel. The panel also keeps its button glyphs in step
 * with the current input device.
 */
#include "screen/UITuto.h"

#include "hero/VaroHero.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/input/Input.h"
#include "screen/InputManager.h"
#include "screen/UIDeviceButtons.h"
#include "screen/UITuto_Pages.h"
#include "scripted/GameActions.h"

namespace varo {

VARO_REGISTER_COMPONENT(UITuto) {
    type.Field("titles", &UITuto::titles)
        .Field("texts", &UITuto::texts)
        .Field("used", &UITuto::used)
        .Operation("HideObject", &UITuto::HideObject)
        .Operation("Lock_Intern", &UITuto::Lock_Intern)
        .Operation("Lock_Extern", &UITuto::Lock_Extern)
        .Operation("Unlock", &UITuto::Unlock);
}

void UITuto::OnCreate() {
    if (!used) {
        Object().SetActive(false);
    }
}

void UITuto::OnEnable() {
    FollowDevice(true);
}

void UITuto::OnFrame() {
    FollowDevice(false);
}

void UITuto::FollowDevice(bool force) {
    if (!glyphsGathered) {
        glyphsGathered = true;
        for (UIDeviceButtons* glyph : GameActions::GetComponentsHierarchy<UIDeviceButtons>(Object())) {
            glyphs.emplace_back(glyph);
        }
    }
    // The focused interface layer polls the device every frame; while pages hide the game screen
    // no layer does, so the panel polls itself (one poll a frame: a second one would read the
    // pointer as still).
    bool pagesShown = false;
    for (const Ref<UITuto_Pages>& pages : externTuto) {
        pagesShown = pagesShown || (pages.Get() != nullptr && pages.Get()->Object().ActiveInHierarchy());
    }
    const InputDevice device = pagesShown && !force ? InputManager::GetDevice() : InputManager::LastDevice();
    // `shownDevice` starts as Keyboard, so without `force` a first showing on a keyboard would
    // return here before any glyph had been told its device.
    if (!force && device == shownDevice) {
        return;
    }
    shownDevice = device;
    for (const Ref<UIDeviceButtons>& ref : glyphs) {
        if (UIDeviceButtons* glyph = ref.Get()) {
            glyph->ChangeDevice(device);
        }
    }
}

void UITuto::GatherPages() {
    if (init) {
        return;
    }
    init = true;
    externTuto.clear();
    for (UITuto_Pages* pages : GameActions::GetComponentsHierarchy<UITuto_Pages>(Object())) {
        pages->SetTarget(this);
        externTuto.emplace_back(pages);
    }
}

void UITuto::ShowText(const std::string& title) {
    // The pages need their link to this panel before the activation below, because they lock the
    // hero through it when they begin.
    GatherPages();
    cache = title;
    // Set before activation, so that an OnCreate running then does not switch the panel off again.
    used = true;
    Object().SetActive(true);
    for (const DataEnum_Animation& hint : texts) {
        if (SceneObject* item = hint.item.Get()) {
            item->SetActive(hint.trigger == title);
        }
    }
    FollowDevice(true);
}

void UITuto::HideText(const std::string& title) {
    cache.clear();
    for (const DataEnum_Animation& hint : texts) {
        if (SceneObject* item = hint.item.Get(); item != nullptr && hint.trigger == title) {
            item->SetActive(false);
        }
    }
}

void UITuto::HideObject() {
    Object().SetActive(false);
}

void UITuto::Lock_Intern() {
    Lock(false);
}

void UITuto::Lock_Extern() {
    Lock(true);
}

void UITuto::Lock(bool extern_) {
    if (locked) {
        return; // one waiting routine at a time
    }
    if (VaroHero* hero = VaroHero::Single()) {
        locked = true;
        hero->SetInputsActive(false);
    }
    StartRoutine(LockInput(extern_));
}

void UITuto::Unlock() {
    // Only lowers the flag; the routine started by Lock_Extern waits on it and does the actual
    // release.
    locked = false;
}

Routine UITuto::LockInput(bool ex) {
    if (ex) {
        co_await WaitUntil{[this] { return !locked; }};
    } else {
        co_await WaitUntil{[] { return Input::GetButtonDown("ClicInput"); }};
    }
    // The hero gets his inputs back before the panel hides: hiding the panel ends this routine.
    const std::string shown = cache;
    if (VaroHero* hero = VaroHero::Single()) {
        locked = false;
        hero->SetInputsActive(true);
    }
    // `shown` is a copy because HideText takes its argument by reference and clears `cache` first;
    // given `cache` itself, it would look for an empty title.
    HideText(shown);
    HideObject();
}

} // namespace varo
