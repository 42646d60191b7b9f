/*
 * Links a hint to its record in the save slot. Creation builds the record from the scene, board
 * and object names, and the first frame reveals the hint if the slot already lists it. Renaming
 * one of the three can therefore cost the match with older saves.
 */
#include "boards/VaroClue.h"

#include "boards/VaroBoard.h"
#include "platform/Scene.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/render/SpriteRenderer.h"
#include "progress/VaroSave.h"

#include <algorithm>

namespace varo {

VARO_REGISTER_COMPONENT(VaroClue) {}

void VaroClue::OnCreate() {
    const VaroBoard* board = Object().GetComponentInParent<VaroBoard>();
    if (board == nullptr) {
        m_Data.reset();
        return;
    }
    const Scene* scene = Object().GetScene();
    m_Data =
        ClueData(scene != nullptr ? scene->Name() : std::string(), board->Object().Name(), Object().Name());
}

void VaroClue::OnFirstFrame() {
    VaroSave* save = VaroSave::Single();
    if (save == nullptr || !m_Data) {
        return;
    }
    const std::vector<ClueData>& discovered = save->GameData().CollectiblesData.ClueDiscovered;
    if (std::any_of(discovered.begin(), discovered.end(),
                    [this](const ClueData& d) { return d.Equals(*m_Data); })) {
        Reveal();
    }
}

// Visibility is the renderer's own flag, so a clue without a SpriteRenderer never counts as
// revealed.
bool VaroClue::Revealed() const {
    const SpriteRenderer* sprite = Object().GetComponent<SpriteRenderer>();
    return sprite != nullptr && sprite->Enabled();
}

void VaroClue::Reveal() {
    if (SpriteRenderer* sprite = Object().GetComponent<SpriteRenderer>()) {
        sprite->SetEnabled(true);
    }
}

} // namespace varo
