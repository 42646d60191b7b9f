/*
 * Runs the main menu as a stack of pages driven by the Cancel button and by page operations.
 * Start-up opens the bottom page; each Show call stacks a page on it and clears `doExit`, and Back
 * sets the flag again once a single page is left. OnFrame reads that flag to choose between the
 * exit page and a step back.
 */
#include "screen/UIMainMenu.h"

#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "platform/app/Advertisements.h"
#include "platform/app/AppServices.h"
#include "platform/input/Input.h"

namespace varo {

VARO_REGISTER_COMPONENT(UIMainMenu) {
    type.Base<UIManager>()
        .Operation("ShowSaves", &UIMainMenu::ShowSaves)
        .Operation("ShowOptions", &UIMainMenu::ShowOptions)
        .Operation("ShowDeleteSaves", &UIMainMenu::ShowDeleteSaves)
        .Operation("ShowExit", &UIMainMenu::ShowExit)
        .Operation("Back", &UIMainMenu::Back)
        .Operation("ExitGame", &UIMainMenu::ExitGame);
}

std::string_view UIMainMenu::NameOf(TypeLayer type) {
    for (const EnumEntry& entry : DescribeEnum(type)) {
        if (entry.value == static_cast<int>(type)) {
            return entry.name;
        }
    }
    return {};
}

void UIMainMenu::FirstFrame() {
    UIManager::FirstFrame();
    for (const DataUIManager& entry : layers) {
        if (!entry.item) {
            Log::Error("Error in UIManager, remove empty Layers");
            return;
        }
    }
    // The base step has initialised every layer and switched it off by now; a page opened before
    // it would be switched off again.
    OpenType(NameOf(TypeLayer::MainMenu), false, true);
    doExit = true;
}

void UIMainMenu::OnFrame() {
    if (!Input::GetButtonDown("Cancel")) {
        return;
    }
    if (doExit) {
        ShowExit();
    } else {
        Back();
    }
}

void UIMainMenu::ShowSaves() {
    OpenType(NameOf(TypeLayer::Saves), true, true);
    doExit = false;
}

void UIMainMenu::ShowOptions() {
    OpenType(NameOf(TypeLayer::Options), true, true);
    doExit = false;
}

void UIMainMenu::ShowDeleteSaves() {
    OpenType(NameOf(TypeLayer::DeleteSave), true, false);
    doExit = false;
}

void UIMainMenu::ShowExit() {
    OpenType(NameOf(TypeLayer::Exit), true, false);
    doExit = false;
    Advertisements::ShowVideo("MainMenuExit");
}

void UIMainMenu::Back() {
    RemoveLayer();
    if (LayerStacked() == 1) {
        doExit = true;
    }
}

void UIMainMenu::ExitGame() {
    AppServices::Quit();
}

bool UIMainMenu::RemoveLayer() {
    if (!UIManager::RemoveLayer()) {
        // The base refuses when fewer than two live layers remain, so a step back from the bottom
        // page alone ends the application.
        AppServices::Quit();
        return false;
    }
    return true;
}

} // namespace varo
