#pragma once

#include "platform/Component.h"

#include <string>

namespace varo {

// Turns the level to its next skin when `key` goes down (the VaroReskin on the same object).
class SkinSwitchKey : public Component {
public:
    std::string key = "K"; // a key name ("K", "F2", "Tab")
    void OnFrame() override;
};

} // namespace varo
