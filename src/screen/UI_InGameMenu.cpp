/*
 * Drives an in-level menu and its quit question. The question object and the button list are
 * switched in opposite directions: asking shows one and locks the other, and answering no reverses
 * both. Missing references are skipped, so a partly wired menu still works.
 */
#include "screen/UI_InGameMenu.h"

#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/app/AppServices.h"
#include "platform/ui/Button.h"
#include "progress/VaroSave.h"

namespace varo {

VARO_REGISTER_COMPONENT(UI_InGameMenu) {
    type.Field("m_AllButtons", &UI_InGameMenu::m_AllButtons)
        .Field("m_QuitMenu", &UI_InGameMenu::m_QuitMenu)
        .Operation("ExitButtonPressed", &UI_InGameMenu::ExitButtonPressed)
        .Operation("NoButtonPressed", &UI_InGameMenu::NoButtonPressed)
        .Operation("ExitGame", &UI_InGameMenu::ExitGame);
}

// The question is hidden on every enable, so the menu never reopens with it showing.
void UI_InGameMenu::OnEnable() {
    if (const Scene* scene = Object().GetScene()) {
        m_LevelName = scene->Name();
    }
    if (SceneObject* quit = m_QuitMenu.Get()) {
        quit->SetActive(false);
    }
}

void UI_InGameMenu::SetButtons(bool enabled) {
    for (const Ref<Button>& ref : m_AllButtons) {
        if (Button* button = ref.Get()) {
            // The flag is set before the refresh so that the refresh sees the new state.
            button->interactable = enabled;
            button->RefreshLook();
        }
    }
}

void UI_InGameMenu::ExitButtonPressed() {
    if (SceneObject* quit = m_QuitMenu.Get()) {
        quit->SetActive(true);
    }
    SetButtons(false);
}

void UI_InGameMenu::NoButtonPressed() {
    if (SceneObject* quit = m_QuitMenu.Get()) {
        quit->SetActive(false);
    }
    SetButtons(true);
}

// The slot is written before the quit request; with no save object the game still quits.
void UI_InGameMenu::ExitGame() {
    if (VaroSave* save = VaroSave::Single()) {
        save->SaveSlot();
    }
    AppServices::Quit();
}

} // namespace varo
