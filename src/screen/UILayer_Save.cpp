/*
 * Links the buttons of a row of save cards for directional navigation and runs the deletion of a
 * card's save in two steps. Opening the page prepares the cards and, if keepNavigation is set,
 * wires each one to its right neighbour. ShowDeleteSaves remembers a card in indexCall, which
 * ConfirmDeletion or CancelDeletion then uses up.
 */
#include "screen/UILayer_Save.h"

#include "platform/Log.h"
#include "platform/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Selectable.h"
#include "screen/SaveSlot_Data.h"
#include "screen/UIMainMenu.h"

namespace varo {

VARO_REGISTER_COMPONENT(UILayer_Save) {
    type.Base<UILayer>()
        .Field("saveSlots", &UILayer_Save::saveSlots)
        .Operation("ShowDeleteSaves", &UILayer_Save::ShowDeleteSaves)
        .Operation("ConfirmDeletion", &UILayer_Save::ConfirmDeletion)
        .Operation("CancelDeletion", &UILayer_Save::CancelDeletion);
}

namespace {

Selectable* MainButton(const SaveSlot_Data& card) {
    return card.State() == SaveSlot_Data::SaveSlotState::LoadGame
               ? static_cast<Selectable*>(card.BT_Load.Get())
               : static_cast<Selectable*>(card.BT_New.Get());
}

// Null for a card without a load state, which makes AssociateButtons clear the main button's down
// link.
Selectable* OptionalButton(const SaveSlot_Data& card) {
    return card.State() == SaveSlot_Data::SaveSlotState::LoadGame ? card.BT_Delete.Get() : nullptr;
}

} // namespace

void UILayer_Save::AssociateButtons(Selectable* main, Selectable* optional, Selectable* next,
                                    Selectable* nextOptional) {
    if (main != nullptr) {
        Navigation nav = main->GetNavigation();
        nav.mode = NavigationMode::Explicit;
        nav.up.Reset(nullptr);
        nav.down.Reset(optional);
        nav.right.Reset(next);
        main->SetNavigation(nav);
    }
    if (optional != nullptr) {
        Navigation nav = optional->GetNavigation();
        nav.mode = NavigationMode::Explicit;
        nav.up.Reset(main);
        nav.right.Reset(next);
        optional->SetNavigation(nav);
    }
    // Both buttons of the next card lead left to this card's main button. Wiring that card later
    // keeps the link, because its own pass never sets left.
    for (Selectable* neighbour : {next, nextOptional}) {
        if (neighbour != nullptr) {
            Navigation nav = neighbour->GetNavigation();
            nav.left.Reset(main);
            neighbour->SetNavigation(nav);
        }
    }
}

bool UILayer_Save::WireCards() {
    // Every card is initialised before the wiring starts, since wiring card i also reads the state
    // of card i + 1. One empty entry stops it all before any link changes.
    for (const Ref<SaveSlot_Data>& ref : saveSlots) {
        if (ref.Get() == nullptr) {
            Log::Error("Error in reading save slots, remove empty slots.");
            return false;
        }
        ref.Get()->Init();
    }
    for (std::size_t i = 0; i < saveSlots.size(); ++i) {
        const SaveSlot_Data& card = *saveSlots[i].Get();
        Selectable* next = nullptr;
        Selectable* nextOptional = nullptr;
        // The last card has no neighbour, so its right links are cleared.
        if (i + 1 < saveSlots.size()) {
            next = MainButton(*saveSlots[i + 1].Get());
            nextOptional = OptionalButton(*saveSlots[i + 1].Get());
        }
        AssociateButtons(MainButton(card), OptionalButton(card), next, nextOptional);
    }
    return true;
}

void UILayer_Save::OnEnable() {
    if (keepNavigation && !WireCards()) {
        return;
    }
    UILayer::OnEnable();
}

void UILayer_Save::ShowDeleteSaves(int indexSlot) {
    indexCall = indexSlot;
    if (auto* menu = dynamic_cast<UIMainMenu*>(manager.Get())) {
        menu->ShowDeleteSaves();
    }
}

void UILayer_Save::ConfirmDeletion() {
    // A confirmation with no card chosen (or a stale number) deletes nothing.
    if (indexCall < 0 || indexCall >= static_cast<int>(saveSlots.size()) ||
        saveSlots[indexCall].Get() == nullptr) {
        indexCall = -1;
        return;
    }
    saveSlots[indexCall].Get()->Delete();
    indexCall = -1;
    // Runs the opening steps again, because a deleted card may now offer a different main button.
    OnEnable();
}

void UILayer_Save::CancelDeletion() {
    indexCall = -1;
}

} // namespace varo
