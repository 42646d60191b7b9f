#pragma once

#include "platform/Ref.h"
#include "screen/UILayer.h"

#include <vector>

namespace varo {

class SaveSlot_Data;
class Selectable;

// The save-slot page: one card per slot, left to right, each wired for keys and pad (continue
// or new game on top, delete under continue, right and left to the neighbouring cards). A
// deletion waits for the main menu's confirmation page.
class UILayer_Save : public UILayer {
public:
    std::vector<Ref<SaveSlot_Data>> saveSlots;
    int IndexCall() const { return indexCall; }

    static void AssociateButtons(Selectable* main, Selectable* optional, Selectable* next,
                                 Selectable* nextOptional);

    void ShowDeleteSaves(int indexSlot);
    void ConfirmDeletion();
    void CancelDeletion();

    void OnEnable() override;

private:
    // False (with an error logged) when a card is missing.
    bool WireCards();

    int indexCall = -1;
};

} // namespace varo
