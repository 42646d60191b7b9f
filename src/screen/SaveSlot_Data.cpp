/*
 * Fills one save card and starts, continues or deletes the game in its slot. Enabling the card
 * runs Init, which takes the slot number from the card's place among its siblings and shows either
 * the new-game face or the load face with progress, play time and cube count. The cards share the
 * single VaroSave store, so filling a card borrows it and then deselects the slot; New, Load and
 * Delete each select the slot again themselves.
 */
#include "screen/SaveSlot_Data.h"

#include "flow/VaroManageLevels.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiGraphic.h"
#include "screen/UILayer_Save.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace varo {

VARO_REGISTER_COMPONENT(SaveSlot_Data) {
    type.Field("transitionLoadIn", &SaveSlot_Data::transitionLoadIn)
        .Field("transitionLoadOut", &SaveSlot_Data::transitionLoadOut)
        .Field("GO_LoadGame", &SaveSlot_Data::GO_LoadGame)
        .Field("UI_Text_Progress", &SaveSlot_Data::UI_Text_Progress)
        .Field("UI_Text_GameTime", &SaveSlot_Data::UI_Text_GameTime)
        .Field("UI_MemoryCubes", &SaveSlot_Data::UI_MemoryCubes)
        .Field("BT_Load", &SaveSlot_Data::BT_Load)
        .Field("BT_Delete", &SaveSlot_Data::BT_Delete)
        .Field("transitionNewIn", &SaveSlot_Data::transitionNewIn)
        .Field("transitionNewOut", &SaveSlot_Data::transitionNewOut)
        .Field("GO_NewGame", &SaveSlot_Data::GO_NewGame)
        .Field("UI_Text_NewGame", &SaveSlot_Data::UI_Text_NewGame)
        .Field("BT_New", &SaveSlot_Data::BT_New)
        .Operation("New", &SaveSlot_Data::New)
        .Operation("Load", &SaveSlot_Data::Load)
        .Operation("AskDelete", &SaveSlot_Data::AskDelete);
}

SaveSlot_Data::SaveSlotState SaveSlot_Data::State() const {
    // The state is not stored but read back from the load face, so the Setup methods are what
    // change it. Error means only that the card is not initialised.
    if (!init) {
        return SaveSlotState::Error;
    }
    // The face's own flag: while the page is being opened its hierarchy flags are not settled.
    const SceneObject* loadFace = GO_LoadGame.Get();
    return loadFace != nullptr && loadFace->ActiveSelf() ? SaveSlotState::LoadGame : SaveSlotState::NewGame;
}

void SaveSlot_Data::OnEnable() {
    Init();
}

void SaveSlot_Data::OnDisable() {
    // Makes the next enable read the slot again, so a save changed while the card was hidden shows
    // up.
    init = false;
}

void SaveSlot_Data::Init() {
    if (init) {
        return;
    }
    // The place in the hierarchy is the slot number: reordering the cards, or putting another
    // child ahead of them, binds them to different saves.
    slotID = static_cast<int>(Object().SiblingIndex());
    if (VaroSave::IsSlotFree(slotID)) {
        Setup_NewGame();
    } else {
        Setup_LoadSlot();
    }
    init = true;
}

void SaveSlot_Data::Setup_NewGame() {
    if (SceneObject* face = GO_LoadGame.Get()) {
        face->SetActive(false);
    }
    if (SceneObject* face = GO_NewGame.Get()) {
        face->SetActive(true);
    }
}

void SaveSlot_Data::Setup_LoadSlot() {
    if (SceneObject* face = GO_LoadGame.Get()) {
        face->SetActive(true);
    }
    if (SceneObject* face = GO_NewGame.Get()) {
        face->SetActive(false);
    }
    VaroSave* save = VaroSave::Single();
    // Without a store the load face still shows, with its texts left as they were.
    if (save == nullptr) {
        return;
    }
    save->LoadSlot(slotID);
    const VaroSave::SlotData& data = save->GameData();
    if (UiText* text = UI_Text_Progress.Get()) {
        text->SetText(ProgressText(data));
    }
    if (UiText* text = UI_Text_GameTime.Get()) {
        text->SetText(PlayTimeText(data.TimePlayed));
    }
    if (UiText* text = UI_MemoryCubes.Get()) {
        text->SetText(CubesText(data));
    }
    // Reading a card picks no slot: the store holds an empty record until the player chooses.
    save->SetSlotNbr(-1);
}

void SaveSlot_Data::New() {
    VaroSave* save = VaroSave::Single();
    VaroManageLevels* levels = VaroManageLevels::Single();
    if (save == nullptr || levels == nullptr) {
        Log::Warning("A new game needs the root scene's save store and level manager");
        return;
    }
    // An empty record, whatever the cards read last: the new slot starts with no progress.
    save->SetSlotNbr(slotID);
    save->StartTimerPlay();
    // Until the introduction exists in the data, a new game starts on the world map.
    if (levels->SceneExists(levels->m_Intro)) {
        levels->LoadScene(VaroLevelState::Intro, transitionNewIn, transitionNewOut);
    } else {
        levels->LoadScene(VaroLevelState::WorldMap, transitionNewIn, transitionNewOut);
    }
}

void SaveSlot_Data::Load() {
    VaroSave* save = VaroSave::Single();
    VaroManageLevels* levels = VaroManageLevels::Single();
    if (save == nullptr || levels == nullptr) {
        Log::Warning("Continuing a game needs the root scene's save store and level manager");
        return;
    }
    // Deselecting first gives the test below its meaning: the slot number matches afterwards only
    // if LoadSlot set it. With the slot still selected from before, a failed read would look like
    // a success.
    save->SetSlotNbr(-1);
    save->LoadSlot(slotID);
    if (save->SaveSlotNbr() != slotID) {
        // A damaged file is left alone and nothing starts: the card stays on screen.
        Log::Error("Slot " + std::to_string(slotID) + " could not be read");
        return;
    }
    save->StartTimerPlay();
    levels->LoadScene(VaroLevelState::WorldMap, transitionLoadIn, transitionLoadOut);
}

void SaveSlot_Data::Delete() {
    if (VaroSave* save = VaroSave::Single()) {
        // DeleteSave takes no slot number and works on the selected one, so the selection has to
        // come first; the deleted slot is then deselected.
        save->SetSlotNbr(slotID);
        save->DeleteSave();
        save->SetSlotNbr(-1);
    }
    Setup_NewGame();
}

// Hands the slot number to the enclosing save page instead of calling Delete itself; a card
// outside such a page does nothing.
void SaveSlot_Data::AskDelete() {
    if (UILayer_Save* page = Object().GetComponentInParent<UILayer_Save>()) {
        page->ShowDeleteSaves(slotID);
    }
}

std::string SaveSlot_Data::ProgressText(const VaroSave::SlotData& data) {
    const auto& done = data.WorldMapData.CompletWaypoints;
    // The "END" entry and the bonus levels do not count as progress, and the bonus levels are
    // taken out of the total below as well. With 24 levels, 4 of them bonus, 5 counted ones give 5
    // * 100 / 20 = 25%.
    const auto counted = std::count_if(done.begin(), done.end(), [](const std::string& level) {
        return level != "END" &&
               std::find(bonusLevels.begin(), bonusLevels.end(), level) == bonusLevels.end();
    });
    const double percent = static_cast<double>(counted) * 100.0 /
                           static_cast<double>(numberLevels - static_cast<int>(bonusLevels.size()));
    // Halves go to the even neighbour (12.5 -> 12, 37.5 -> 38).
    return std::to_string(static_cast<long long>(std::nearbyint(percent))) + "%";
}

std::string SaveSlot_Data::PlayTimeText(float seconds) {
    // Zero, negative and NaN times all fail the comparison and show as 0.
    const long long s = seconds > 0.0f ? static_cast<long long>(std::floor(seconds)) : 0;
    const long long h = s / 3600;
    // For 3725.9 seconds, s is 3725, h is 1, m is 62 - 60 = 2 and sec is 5, giving "01 : 02 : 05".
    // Hours do not wrap at a day; from 100 on they take more than two digits.
    const long long m = s / 60 - h * 60;
    const long long sec = s % 60;
    char text[64];
    std::snprintf(text, sizeof text, "%02lld : %02lld : %02lld", h, m, sec);
    return text;
}

std::string SaveSlot_Data::CubesText(const VaroSave::SlotData& data) {
    return std::to_string(data.CollectiblesData.CollectiblesGathered.size()) + "/" +
           std::to_string(maxMemoryCube);
}

} // namespace varo
