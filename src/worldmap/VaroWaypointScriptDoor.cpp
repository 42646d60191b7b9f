/*
 * Keeps a door's open or closed state in step with its animator, its price label and the save
 * slot. UnlockDoor is the path that records the scene in UnlockedWorldBlock and notifies
 * observers; ForcedUnlockDoor and OpenDoor do neither, so a caller that wants their result to last
 * must write the list itself. Paying is separate: ProcessCubeBuy changes the cube count and leaves
 * the door alone.
 */
#include "worldmap/VaroWaypointScriptDoor.h"

#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/anim/Animator.h"
#include "platform/render/WorldText.h"
#include "progress/Observer.h"
#include "progress/VaroSave.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(VaroWaypointScriptDoor) {
    type.Base<VaroWaypointScript>()
        .Field("openingTrigger", &VaroWaypointScriptDoor::openingTrigger)
        .Field("animator", &VaroWaypointScriptDoor::animator)
        .Field("isOpen", &VaroWaypointScriptDoor::isOpen)
        .Field("m_NbrOfCubesToUnlock", &VaroWaypointScriptDoor::m_NbrOfCubesToUnlock)
        .Field("textCoast", &VaroWaypointScriptDoor::textCoast)
        .Operation("UnlockDoor", &VaroWaypointScriptDoor::UnlockDoor)
        .Operation("ForcedUnlockDoor", &VaroWaypointScriptDoor::ForcedUnlockDoor)
        .Operation("OpenDoor", &VaroWaypointScriptDoor::OpenDoor);
}

void VaroWaypointScriptDoor::OnCreate() {
    VaroWaypointScript::OnCreate();
    if (SceneObject* label = textCoast.Get()) {
        if (WorldText* text = label->GetComponent<WorldText>()) {
            text->text = std::to_string(m_NbrOfCubesToUnlock);
        }
    }
    // A door marked open in its scene data also runs the unlock chain, but without the notice that
    // UnlockDoor sends.
    if (isOpen) {
        ForcedUnlockDoor();
    }
}

// Several methods set isOpen and OpenDoor does not hide the label, so the hiding is repeated here
// every frame.
void VaroWaypointScriptDoor::OnFrame() {
    if (isOpen) {
        ShowPrice(false);
    }
}

void VaroWaypointScriptDoor::ShowPrice(bool shown) {
    if (SceneObject* label = textCoast.Get()) {
        label->SetActive(shown);
    }
}

void VaroWaypointScriptDoor::OnPlayerArrived() {
    VaroWaypointScript::OnPlayerArrived();
    if (!isOpen && IsComplet()) {
        ShowPrice(true);
    }
}

void VaroWaypointScriptDoor::OnPlayerLeaved() {
    SceneObject* label = textCoast.Get();
    if (label != nullptr && label->ActiveSelf() && isOpen) {
        label->SetActive(false);
    }
}

void VaroWaypointScriptDoor::OpenAnimator() {
    if (Animator* a = animator.Get()) {
        // One name serves two parameters: with openingTrigger "Gate", the trigger is "Gate_" and
        // the bool is "Gate".
        a->SetTrigger(openingTrigger + "_");
        a->SetBool(openingTrigger, true);
    }
}

void VaroWaypointScriptDoor::UnlockDoor() {
    VaroSave* save = VaroSave::Single();
    if (save == nullptr) {
        if (!isOpen && IsComplet()) {
            OpenAnimator();
            isOpen = true;
        }
        ManageMaterials();
        return;
    }
    if (!isOpen) {
        OpenAnimator();
        ShowPrice(false);
        std::vector<std::string>& opened = save->GameData().WorldMapData.UnlockedWorldBlock;
        // The scene is added once at most; LoadWorldMap looks it up in this list to show the door
        // open again.
        if (std::find(opened.begin(), opened.end(), m_SceneToLoad) == opened.end()) {
            opened.push_back(m_SceneToLoad);
        }
        Observer::Notify(Observer::AchievementTrigger::OpenDoor, m_SceneToLoad);
        isOpen = true;
    }
    ManageMaterials();
}

bool VaroWaypointScriptDoor::ProcessCubeBuy() {
    VaroSave* save = VaroSave::Single();
    if (save == nullptr) {
        return false;
    }
    // This is a reference into the slot's data, so the subtraction changes the stored count: at a
    // price of 5, 7 cubes become 2, while 4 cubes stay 4 and the result is false.
    std::int32_t& cubes = save->GameData().CollectiblesData.NbrCollectiblesCubes;
    if (cubes < m_NbrOfCubesToUnlock) {
        return false;
    }
    cubes -= m_NbrOfCubesToUnlock;
    return true;
}

bool VaroWaypointScriptDoor::CanBeLaunched() const {
    // Completion comes first, so a finished door stays launchable even when paying left fewer
    // cubes than its price.
    if (IsComplet()) {
        return true;
    }
    VaroSave* save = VaroSave::Single();
    return save != nullptr && save->GameData().CollectiblesData.NbrCollectiblesCubes >= m_NbrOfCubesToUnlock;
}

void VaroWaypointScriptDoor::ForcedUnlockDoor() {
    if (Animator* a = animator.Get()) {
        a->SetBool(openingTrigger, true);
    }
    isOpen = true;
    UnlockWaypoint();
    UnlockBonus();
    ManageMaterials();
    ManageLines();
    ManageMaterials();
}

void VaroWaypointScriptDoor::OpenDoor() {
    // Without that state no animation plays, yet the door still counts as open.
    if (Animator* a = animator.Get(); a != nullptr && a->HasState("Tower_Open")) {
        a->Play("Tower_Open");
    }
    isOpen = true;
}

} // namespace varo
