#pragma once

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace varo {

class BoxCollider;
class VaroBoard;

// The trigger leading from a board (its parent) to the next one. Only the hero entering it while
// its own board is current moves the level on; a second entry finds its board no longer current.
class VaroBoardEnd : public Component {
public:
    Ref<VaroBoard> NextBoard;
    Rgba color{1.0f, 0.0f, 0.0f, 1.0f}; // editor colour; the game does not use it

    VaroBoard* Board() const { return m_Board.Get(); }

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Ref<BoxCollider> m_Collider;
    Ref<VaroBoard> m_Board;
};

} // namespace varo
