#pragma once

#include "platform/Component.h"

#include <string>
#include <vector>

namespace varo {

// Builds the game's achievement table and registers it with the hub on its first frame. It
// belongs on the permanent root scene, so the table is registered once per run; the hub refuses
// an identifier registered before, should another copy start.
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
