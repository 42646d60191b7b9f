/*
 * Hands the level over from one board to the next when the hero walks into the trigger. Creation
 * looks up the owning board on the parent object. On a valid entry the next board is activated
 * first, then the painter's listeners are told and the pick-ups are locked.
 */
#include "boards/VaroBoardEnd.h"

#include "boards/VaroBoard.h"
#include "boards/VaroPainter2.h"
#include "hero/VaroHero.h"
#include "platform/SceneObject.h"
#include "platform/TypeRegistry.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/ShapeColliders.h"
#include "progress/VaroCollectibles.h"

namespace varo {

VARO_REGISTER_COMPONENT(VaroBoardEnd) {
    type.Field("NextBoard", &VaroBoardEnd::NextBoard).Field("color", &VaroBoardEnd::color);
}

void VaroBoardEnd::OnCreate() {
    m_Collider.Reset(Object().GetComponent<BoxCollider>());
    SceneObject* parent = Object().Parent();
    m_Board.Reset(parent != nullptr ? parent->GetComponent<VaroBoard>() : nullptr);
}

void VaroBoardEnd::OnTriggerEnter(Collider& other) {
    VaroBoard* next = NextBoard.Get();
    if (next == nullptr || m_Board.Get() == nullptr || VaroBoard::GetCurrent() != m_Board.Get()) {
        return;
    }
    const VaroHero* hero = VaroHero::Single();
    // Compared by object, so whatever else enters the trigger is ignored.
    if (hero == nullptr || &other.Object() != &hero->Object()) {
        return;
    }
    next->ActivateBoard(true);
    VaroPainter2::ActivateNewBoard();
    // What was collected on the boards behind stays collected through later retries.
    VaroCollectibles::LockCollectibles();
    if (AudioSource* source = Object().GetComponent<AudioSource>()) {
        source->Play();
    }
}

} // namespace varo
