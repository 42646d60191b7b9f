#pragma once

#include "platform/Component.h"

#include <string>
#include <vector>

namespace varo {

// Builds the game's achievement table and registers it with the hub on its first frame. The root
// scene holds one, so the table is waiting from the start of a run; another copy (on a scene that
// loads after the slot changed, such as the world map) registers nothing twice, and makes the
// waiting achievements check the slot again.
class VaroAchievement : public Component {
public:
    // The bonus levels, in the order both bonus achievements keep their copy.
    static const std::vector<std::string>& BonusLevels();
    // Every identifier, in registration order.
    static std::vector<std::string> Identifiers();

    static void RegisterTable();

    void OnFirstFrame() override;
};

} // namespace varo
