#pragma once

#include "platform/Component.h"
#include "platform/Ref.h"

#include <cstdint>

namespace varo {

class SceneObject;
class UiText;

// Spends the player's clues: the level's clue button opens a dialog that stops the game, and
// "yes" reveals the next hidden clue of the current board (in the board's list order) for one
// clue. Without a save store it spends its own starting count.
class VaroCluesManager : public Component {
public:
    std::int32_t m_NumberOfCluesAtStartFromEditor = 0;
    Ref<UiText> m_TextNumberClues; // shown by its own counter, not written here
    Ref<SceneObject> m_MenuUseClue;

    void UseClue();
    void Btn_YesPressed();
    void Btn_NoPressed();

    void OnFirstFrame() override;
};

} // namespace varo
