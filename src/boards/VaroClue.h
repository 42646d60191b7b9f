#pragma once

#include "platform/Component.h"
#include "progress/CollectiblesRecords.h"

#include <optional>

namespace varo {

// A hint placed on a board, hidden (its sprite renderer off) until the player spends a clue on
// it. Revealed clues are kept in the slot and show again on later visits.
class VaroClue : public Component {
public:
    using ClueData = varo::ClueData;

    // Absent when no board is above the clue.
    const std::optional<ClueData>& Data() const { return m_Data; }
    bool Revealed() const;
    void Reveal();

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    std::optional<ClueData> m_Data;
};

} // namespace varo
