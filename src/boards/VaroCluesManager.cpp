/*
 * Runs the dialog for spending a clue. UseClue opens it and stops game time; the yes and no
 * answers close it and start time again. The count comes from the save slot when there is one and
 * otherwise from the component's own field, and it is written back to the same place.
 */
#include "boards/VaroCluesManager.h"

#include "boards/VaroBoard.h"
#include "boards/VaroClue.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/UiGraphic.h"
#include "progress/VaroSave.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroCluesManager) {
    type.Field("m_NumberOfCluesAtStartFromEditor", &VaroCluesManager::m_NumberOfCluesAtStartFromEditor)
        .Field("m_TextNumberClues", &VaroCluesManager::m_TextNumberClues)
        .Field("m_MenuUseClue", &VaroCluesManager::m_MenuUseClue)
        .Operation("UseClue", &VaroCluesManager::UseClue)
        .Operation("Btn_YesPressed", &VaroCluesManager::Btn_YesPressed)
        .Operation("Btn_NoPressed", &VaroCluesManager::Btn_NoPressed);
}

void VaroCluesManager::OnFirstFrame() {
    // Its buttons call it; it has nothing to do per frame.
    SetEnabled(false);
}

void VaroCluesManager::UseClue() {
    SceneObject* menu = m_MenuUseClue.Get();
    if (menu == nullptr) {
        Log::Error("There is no \"Menu Use Clue\" in \"Clue Manager\"");
        return;
    }
    menu->SetActive(true);
    // Stopped only once the dialog is known to exist; otherwise nothing would be on screen to
    // start time again.
    Time::Get().timeScale = 0.0f;
}

void VaroCluesManager::Btn_YesPressed() {
    if (SceneObject* menu = m_MenuUseClue.Get()) {
        menu->SetActive(false);
    }
    VaroSave* save = VaroSave::Single();
    const int before = save != nullptr ? save->GameData().CollectiblesData.NbrCollectiblesClues
                                       : m_NumberOfCluesAtStartFromEditor;
    int available = before;
    const VaroBoard* board = VaroBoard::GetCurrent();
    if (available <= 0) {
        Log::Info("You have no clue available");
    } else if (board == nullptr) {
        // Between boards (or in a scene without any) there is nothing to reveal.
        Log::Info("There is no clue in this board");
    } else {
        for (const Ref<SceneObject>& entry : board->Clues) {
            SceneObject* clue = entry.Get();
            SpriteRenderer* sprite = clue != nullptr ? clue->GetComponent<SpriteRenderer>() : nullptr;
            // Skips empty entries, objects without a sprite and clues already shown, so that none
            // of them costs anything.
            if (sprite == nullptr || sprite->Enabled()) {
                continue;
            }
            if (const VaroClue* data = clue->GetComponent<VaroClue>();
                save != nullptr && data != nullptr && data->Data()) {
                save->AddClue(*data->Data());
            }
            sprite->SetEnabled(true);
            // One clue per press: with 3 available the first hidden entry is shown, 2 remain and
            // the loop ends.
            --available;
            break;
        }
        // An unchanged count means that the loop revealed nothing, so nothing is written back.
        if (available == before) {
            Log::Info("There is no clue in this board");
        } else if (save != nullptr) {
            save->GameData().CollectiblesData.NbrCollectiblesClues = available;
        } else {
            m_NumberOfCluesAtStartFromEditor = available;
        }
    }
    // Reached on every path, also when no clue was spent, or the game would stay stopped.
    Time::Get().timeScale = 1.0f;
}

void VaroCluesManager::Btn_NoPressed() {
    if (SceneObject* menu = m_MenuUseClue.Get()) {
        menu->SetActive(false);
    }
    Time::Get().timeScale = 1.0f;
}

} // namespace varo
