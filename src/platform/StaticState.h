#pragma once

#include <functional>

namespace varo {

// Static game state (singletons, registries) registers a reset here; a new engine runs every
// reset so each test and each run starts clean.
class StaticState {
public:
    // Returns true so it can initialise a namespace-scope constant:
    //   const bool kReset = StaticState::OnReset([] { s_instance = nullptr; });
    static bool OnReset(std::function<void()> reset);
    static void ResetAll();
};

} // namespace varo
